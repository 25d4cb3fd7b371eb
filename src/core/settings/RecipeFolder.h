// The named recipes of the window: one JSON file each, "<name>.json", in the folder recipes/ of
// the user's configuration folder, so that `vorlanta-batch run` takes a saved one as it is.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorlanta::settings {

class RecipeFolder {
 public:
  // configFolder: the folder that holds the settings file; the recipes are in its recipes/.
  explicit RecipeFolder(const QString& configFolder);

  const QString& Path() const { return path_; }
  // The names of the recipes there, sorted; nothing when the folder does not exist.
  QStringList Names() const;
  // The file that holds the recipe of name (a name that ValidName passes).
  QString FilePath(const QString& name) const;

  // A typed name becomes a file name: it must stay one entry of this folder. Empty when name may
  // be used, else the message that says why not.
  static QString NameError(const QString& name);

  // Each returns false with a message for the person in error.
  bool Read(const QString& name, QByteArray& bytes, QString* error) const;
  // Creates the folder if need be and replaces the file in one step (a link there is replaced,
  // never written through).
  bool Write(const QString& name, const QByteArray& bytes, QString* error) const;
  bool Remove(const QString& name, QString* error) const;

  // Larger files are not recipes: refused before they are read.
  static constexpr qint64 kMaxBytes = 1 << 20;

 private:
  QString path_;
};

}  // namespace vorlanta::settings
