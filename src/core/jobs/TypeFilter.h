// The picture type filter: which of the five types are ticked, and the name test that goes with it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace vorlanta::jobs {

struct TypeFilter {
  // Index 0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 TIFF.
  std::array<bool, 5> ticked{{true, true, true, true, true}};

  static const QStringList& Captions();  // "JPEG (*.JPG;*.JPEG)", ...
  // The last four characters of text (all of it when shorter), a-z upper-cased, occur in the
  // caption of a ticked type. The walks pass the file name, the file list the full path.
  bool Passes(const QString& text) const;
};

// The file list's admission of one entry (folders: sub-folders ticked and no .zip/.cab name).
bool AdmitToList(const QString& fullPath, const QString& displayName, bool isFolder,
                 const TypeFilter& types, bool includeSubfolders);

}  // namespace vorlanta::jobs
