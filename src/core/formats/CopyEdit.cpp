/*
 * Passes a byte-level edit to the editCopy of the format's registry row, and supplies such editors
 * with prefix tests and replacement metadata.
 */
#include "formats/CopyEdit.h"

#include <cstring>

#include "picture/Metadata.h"

namespace vorlanta::imaging {

QByteArray EditedCopy(const QByteArray& file, Format kind, const CopyEdit& edit) {
  const PictureType* type = TypeOf(kind);
  return type && type->editCopy ? type->editCopy(file, edit) : QByteArray();
}

const uchar* CopyBytesOf(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

bool HasPrefix(const QByteArray& b, qsizetype at, const char* prefix) {
  const qsizetype n = qsizetype(std::strlen(prefix));
  return at + n <= b.size() && std::memcmp(b.constData() + at, prefix, size_t(n)) == 0;
}

PhotoMeta Inserted(const CopyEdit& edit) {
  if (!edit.all) return edit.carried;
  PhotoMeta meta;
  // Orientation 1 leaves meta empty; 6, say, gives EXIF built from no source bytes.
  if (edit.orientation != 1) meta.exif = ExifWithOrientation({}, edit.orientation);
  return meta;
}

}  // namespace vorlanta::imaging
