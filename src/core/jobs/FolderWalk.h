// The one recursive folder walk. ThumbFolder, ConvertFolder, CropFolder, RenameFolder and
// WatermarkFolder are all this walk; the job frame hands each file to the job's own per-file step.
#pragma once

#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "TypeFilter.h"
#include "io/Folder.h"

namespace vorlanta::jobs {

enum class EntryKind { File = 0, Folder = 1 };

EntryKind ClassifyEntry(const QFileInfo& entry);

struct WalkedFile {
  QString folder;        // the walked folder, ending in a separator
  QString name;          // the file's name
  QString outputFolder;  // its mirrored output folder with a separator; empty without an output tree
  int number = 0;        // how many passing files of this folder came before it
};

class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  virtual bool Stopped() = 0;  // polled before every file
  virtual void FolderNotCreated(const QString& outputFolder) = 0;
  virtual void VisitFile(const WalkedFile& file) = 0;
};

class FolderWalk {
 public:
  // An empty outputRoot means no output tree (the rename walk). The output root must exist.
  FolderWalk(const QString& sourceRoot, const QString& outputRoot, const TypeFilter& types);

  // The output folder and everything below it are never walked, since the walk would take its
  // own outputs for sources. When the output folder is the source root itself or lies above it,
  // the outputs land beside or outside the source tree and nothing needs leaving out.
  bool IsInOutputTree(const QString& folder) const;

  // Depth first: a folder's own files (in name order), then each of its sub-folders in turn.
  // Folders in the output tree, and folders already walked by this object (met again through a
  // link), are passed over.
  void Walk(const QString& folder, WalkVisitor& visitor);

  // How many files walking these folders in turn would hand on, by the same rules, as things
  // stand: nothing is created, and this walk's own state stays as it was. -1 when stopped() came
  // first (it is asked before every file).
  // takes, when given, counts only the files it takes (a share of the job); found, when given, is
  // told every file the walk would hand on, taken or not.
  qint64 CountFiles(const QStringList& folders, const std::function<bool()>& stopped,
                    const std::function<bool(const QString& source)>& takes = {},
                    const std::function<void(const QString& source)>& found = {}) const;

  // Where the outputs of a folder (ending in a separator) go: the source root replaced by the
  // output root; outside the source root the folder itself.
  QString MirroredFolder(const QString& folder) const;

  // The output root and the mirrored folders below it, which the walk makes (never through a
  // link) before it visits a file that writes into one.
  imaging::FolderTree& Outputs() { return outputs_; }
  // From now on the walk makes no output folder (a dry run): the files are visited all the same.
  void MakeNoFolders() { makesFolders_ = false; }

 private:
  QString sourceRoot_;
  QString outputRoot_;
  QString canonicalOutput_;  // empty when nothing is left out
  TypeFilter types_;
  QSet<QString> walked_;
  imaging::FolderTree outputs_;
  bool counting_ = false;  // reads the folders, creates no output folder
  bool makesFolders_ = true;
};

}  // namespace vorlanta::jobs
