#include <cerrno>

#include "imaging/AtomicFile.h"
#include "imaging/BmpEncoder.h"
#include "imaging/GifEncoder.h"
#include "imaging/Imaging.h"
#include "imaging/JpegCodec.h"
#include "imaging/PixelFormat.h"
#include "imaging/PngEncoder.h"
#include "imaging/TiffEncoder.h"

namespace vorlanta::imaging {
namespace {

constexpr int kJpegQuality = 75;

QByteArray EncodeJpegDefault(const QImage& image) { return EncodeJpeg(image, kJpegQuality); }

struct Encoder {
  const char* mime;
  QByteArray (*encode)(const QImage&);
};

constexpr Encoder kEncoders[] = {
    {"image/jpeg", EncodeJpegDefault}, {"image/png", EncodePng},   {"image/gif", EncodeGif},
    {"image/bmp", EncodeBmp},          {"image/tiff", EncodeTiff},
};

// The MIME type must match exactly, case included.
const Encoder* FindEncoder(const QString& mime) {
  for (const Encoder& e : kEncoders) {
    if (mime == QLatin1String(e.mime)) return &e;
  }
  return nullptr;
}

}  // namespace

bool HasEncoder(const QString& mime) { return FindEncoder(mime) != nullptr; }

QByteArray Encode(const QImage& image, const QString& mime) {
  const Encoder* encoder = FindEncoder(mime);
  return encoder && !image.isNull() ? encoder->encode(image) : QByteArray();
}

SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error) {
  if (error) *error = 0;
  if (!FindEncoder(mime)) return SaveStatus::NoEncoder;
  if (image.isNull()) return SaveStatus::InvalidImage;
  const QByteArray bytes = Encode(image, mime);
  if (bytes.isEmpty()) return SaveStatus::WriteFailed;
  if (WriteFileAtomically(path, bytes)) return SaveStatus::Ok;
  if (error) *error = errno;
  return SaveStatus::WriteFailed;
}

}  // namespace vorlanta::imaging
