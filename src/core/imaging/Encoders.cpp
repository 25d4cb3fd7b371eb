#include <cerrno>

#include "formats/PictureTypes.h"
#include "imaging/Save.h"
#include "io/Sink.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

const PictureType* Written(const PictureType* type) { return type && Writes(*type) ? type : nullptr; }

// The MIME type must match exactly, case included.
const PictureType* FindEncoder(const QString& mime) {
  for (const PictureType& type : PictureTypes()) {
    if (Writes(type) && mime == QLatin1String(type.mime)) return &type;
  }
  return nullptr;
}

}  // namespace

QByteArray Encode(const QImage& image, const PictureType* type, const PhotoMeta& carried,
                  const EncoderOptions& options, const Stop& stop) {
  const PictureType* encoder = Written(type);
  if (!encoder || image.isNull()) return QByteArray();
  ByteArrayStream out;
  return encoder->encode(image, carried, options, stop, out) ? out.Take() : QByteArray();
}

SaveStatus Save(const RunContext& run, const QImage& image, const QString& path, const PictureType* type,
                int* error, const PhotoMeta& carried) {
  if (error) *error = 0;
  if (!Written(type)) return SaveStatus::NoEncoder;
  if (image.isNull()) return SaveStatus::InvalidImage;
  const bool written = run.output.Stream(
      path, [&](ByteStream& out) { return type->encode(image, carried, run.encoder, run.stop, out); }, error);
  return written ? SaveStatus::Ok : SaveStatus::WriteFailed;
}

qint64 EncoderMemory(const PictureType* type, QSize size) {
  const PictureType* encoder = Written(type);
  return encoder ? qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) * encoder->encoderBytes : 0;
}

int EncodedBytes(const PictureType* type) { return type ? type->encodedBytes : 3; }

bool EncodesRows(const PictureType* type, QImage::Format rows) {
  const PictureType* encoder = Written(type);
  // Rows with an alpha channel need a look at every pixel before the first is written.
  return encoder && encoder->encodeRows && rows == QImage::Format_RGB32;
}

SaveStatus SaveRows(const RunContext& run, RowReader& rows, const QString& path, const PictureType* type,
                    int* error, const PhotoMeta& carried) {
  if (error) *error = 0;
  const PictureType* encoder = Written(type);
  if (!encoder) return SaveStatus::NoEncoder;
  if (!EncodesRows(encoder, rows.Format())) return SaveStatus::InvalidImage;
  int failed = 0;
  if (run.output.Stream(
          path,
          [&](ByteStream& out) { return encoder->encodeRows(rows, carried, run.encoder, run.stop, out); },
          &failed))
    return SaveStatus::Ok;
  if (error) *error = failed;
  // Rows fail when the source turns out damaged: that is the picture's fault, not the write's.
  return failed == 0 ? SaveStatus::InvalidImage : SaveStatus::WriteFailed;
}

bool HasEncoder(const QString& mime) { return FindEncoder(mime) != nullptr; }

QByteArray Encode(const QImage& image, const QString& mime, const PhotoMeta& carried) {
  return Encode(image, FindEncoder(mime), carried);
}

SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error,
                const PhotoMeta& carried) {
  return Save(RunContext(), image, path, FindEncoder(mime), error, carried);
}

bool EncodesRows(const QString& mime, QImage::Format rows) { return EncodesRows(FindEncoder(mime), rows); }

SaveStatus SaveRows(RowReader& rows, const QString& path, const QString& mime, int* error,
                    const PhotoMeta& carried) {
  return SaveRows(RunContext(), rows, path, FindEncoder(mime), error, carried);
}

}  // namespace vorlanta::imaging
