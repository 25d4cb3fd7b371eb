// Folders held open by descriptor, so that what was checked is what gets written into: a folder
// swapped for a link after the check cannot redirect a save.
#pragma once

#include <QString>
#include <QVector>
#include <memory>

namespace vorlanta::imaging {

// An open folder. Copies share one descriptor, closed with the last copy.
class Folder {
 public:
  Folder() = default;
  // The folder at path, links followed: a folder that the person named.
  static Folder Open(const QString& path);
  // The folder at relative ("a/b") below this one, each step entered without following a link.
  // With create, missing steps are made; one that another process makes at the same moment is
  // used all the same, once it proves to be a real folder. Invalid when a step is a link, not a
  // folder, "..", or cannot be made.
  Folder Below(const QString& relative, bool create) const;

  bool IsValid() const { return fd_ != nullptr; }
  int Descriptor() const { return fd_ ? *fd_ : -1; }
  // The path it was reached by, cleaned, without a trailing separator.
  const QString& Path() const { return path_; }

 private:
  Folder(int fd, QString path);
  std::shared_ptr<const int> fd_;
  QString path_;
};

// An output root and the folders below it, made and entered without following links. Only the
// folders used last stay open, so a tree of thousands of folders does not run out of descriptors.
class FolderTree {
 public:
  explicit FolderTree(QString rootPath);
  // The folder at path (at or below the root; anything else is invalid), made when create.
  Folder Get(const QString& path, bool create);

 private:
  QString rootPath_;
  Folder root_;
  bool rootOpened_ = false;
  QVector<Folder> recent_;
};

// The folder that a save into path writes into, and the name in it: held when it is valid (invalid,
// with EPERM, when path lies elsewhere), else the path's folder opened as named.
Folder FolderForSave(const QString& path, QString& name, const Folder& held = Folder());

}  // namespace vorlanta::imaging
