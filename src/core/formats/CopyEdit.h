// A byte copy that keeps to a run's choices: what the run leaves out is taken out of the file's own
// bytes, and the picture's coded data is copied untouched (no re-encoding). Each type's handler
// makes its own edit (PictureType::editCopy, in its folder's <Type>Copy.cpp).
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

#include "formats/PictureTypes.h"
#include "picture/Photo.h"

namespace vorlanta::imaging {

struct CopyEdit {
  // Everything besides the picture goes: EXIF, XMP, IPTC, the ICC profile, comments, the private
  // blocks of cameras and editors, the pictures appended after a JPEG's end. What defines the
  // pixels stays (JFIF and Adobe segments, a PNG's transparency, gamma and resolution, a TIFF's
  // layout and resolution tags).
  bool all = false;
  // With all: the orientation tag that stays (1: none), so that the copy shows as its source.
  int orientation = 1;
  // Without all: the metadata that replaces the file's EXIF, XMP and IPTC (fitted: the position
  // taken out). A TIFF's own directories are edited instead, keeping all but the GPS directory.
  PhotoMeta carried;
  QSize stored;  // the picture's stored size, which the EXIF edited in place states
  // With all: the picture's resolution, which a JPEG whose EXIF alone stated it then gets in a JFIF
  // header (the resolution is the picture's, not metadata to strip).
  QSizeF dpi;
};

// The file's bytes with the edit made by its type's handler; null when the type or the file's
// layout cannot be edited so (BigTIFF, a HEIF item in pieces or XMP that no longer fits its place,
// a damaged structure): the picture is then written instead.
QByteArray EditedCopy(const QByteArray& file, Format kind, const CopyEdit& edit);

// What the edits share: the file's bytes, whether prefix stands at at, and the metadata that an
// edit puts in place of the file's (the orientation alone, or the fitted parts).
const uchar* CopyBytesOf(const QByteArray& b);
bool HasPrefix(const QByteArray& b, qsizetype at, const char* prefix);
PhotoMeta Inserted(const CopyEdit& edit);

}  // namespace vorlanta::imaging
