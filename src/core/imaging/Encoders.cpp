#include <cerrno>

#include "formats/PictureTypes.h"
#include "imaging/Save.h"
#include "io/AtomicFile.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

// The MIME type must match exactly, case included.
const PictureType* FindEncoder(const QString& mime) {
  for (const PictureType& type : PictureTypes()) {
    if (Writes(type) && mime == QLatin1String(type.mime)) return &type;
  }
  return nullptr;
}

}  // namespace

bool HasEncoder(const QString& mime) { return FindEncoder(mime) != nullptr; }

QByteArray Encode(const QImage& image, const QString& mime, const PhotoMeta& carried) {
  const PictureType* encoder = FindEncoder(mime);
  return encoder && !image.isNull() ? encoder->encode(image, carried) : QByteArray();
}

SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error,
                const PhotoMeta& carried) {
  if (error) *error = 0;
  if (!FindEncoder(mime)) return SaveStatus::NoEncoder;
  if (image.isNull()) return SaveStatus::InvalidImage;
  const QByteArray bytes = Encode(image, mime, carried);
  if (bytes.isEmpty()) return SaveStatus::WriteFailed;
  if (WriteFileAtomically(path, bytes)) return SaveStatus::Ok;
  if (error) *error = errno;
  return SaveStatus::WriteFailed;
}

qint64 EncoderMemory(const QString& mime, QSize size) {
  const PictureType* encoder = FindEncoder(mime);
  return encoder ? qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) * encoder->encoderBytes : 0;
}

bool EncodesRows(const QString& mime, QImage::Format rows) {
  const PictureType* encoder = FindEncoder(mime);
  // Rows with an alpha channel need a look at every pixel before the first is written.
  return encoder && encoder->encodeRows && rows == QImage::Format_RGB32;
}

SaveStatus SaveRows(RowReader& rows, const QString& path, const QString& mime, int* error,
                    const PhotoMeta& carried) {
  if (error) *error = 0;
  const PictureType* encoder = FindEncoder(mime);
  if (!encoder) return SaveStatus::NoEncoder;
  if (!EncodesRows(mime, rows.Format())) return SaveStatus::InvalidImage;
  const QByteArray bytes = encoder->encodeRows(rows, carried);
  // Rows fail when the source turns out damaged: that is the picture's fault, not the write's.
  if (bytes.isEmpty()) return SaveStatus::InvalidImage;
  if (WriteFileAtomically(path, bytes)) return SaveStatus::Ok;
  if (error) *error = errno;
  return SaveStatus::WriteFailed;
}

}  // namespace vorlanta::imaging
