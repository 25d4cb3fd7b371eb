// The picture type filter: which types are ticked, and the name test that goes with it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "formats/PictureTypes.h"

namespace vorlanta::jobs {

struct TypeFilter {
  // In the order of imaging::PictureTypes(): 0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 TIFF, 5 WebP, 6 AVIF,
  // 7 HEIC.
  std::array<bool, imaging::kPictureTypeCount> ticked = AllTicked();

  static const QStringList& Captions();  // "JPEG (*.JPG;*.JPEG)", ...
  // The last four characters of text (all of it when shorter), a-z upper-cased, occur in the
  // caption of a ticked type (and, for the types that ask it, text ends in one of their
  // extensions). The walks pass the file name, the file list the full path.
  bool Passes(const QString& text) const;

 private:
  static std::array<bool, imaging::kPictureTypeCount> AllTicked() {
    std::array<bool, imaging::kPictureTypeCount> all{};
    all.fill(true);
    return all;
  }
};

// The file list's admission of one entry (folders: sub-folders ticked and no .zip/.cab name).
bool AdmitToList(const QString& fullPath, const QString& displayName, bool isFolder, const TypeFilter& types,
                 bool includeSubfolders);

}  // namespace vorlanta::jobs
