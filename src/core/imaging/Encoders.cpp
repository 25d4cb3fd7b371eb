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

// The picture at the depth asked where the type writes it: a deep one brought to 8 bits, or an
// 8-bit one widened so that the encoder writes its deep depth.
QImage AtDepth(const QImage& image, const PictureType& type, int depth) {
  const bool deep = image.depth() > 32;
  if (depth == 8 && deep)
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (depth > 8 && !deep && WritesDepth(type, depth))
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
  return image;
}

QByteArray InMemory(const QImage& image, const PictureType& type, const PhotoMeta& carried,
                    const EncoderOptions& options, const Stop& stop) {
  ByteArrayStream out;
  return type.encode(image, carried, options, stop, out) ? out.Take() : QByteArray();
}

// The options at one quality, for every type that has one.
EncoderOptions AtQuality(EncoderOptions options, int quality) {
  options.jpegQuality = quality;
  options.quality = quality;
  return options;
}

// The highest quality whose file fits maxBytes, found by halving the range (a file grows with
// its quality); empty, with overMaxBytes set, when even the lowest does not fit.
QByteArray Within(const QImage& image, const PictureType& type, const PhotoMeta& carried,
                  const EncoderOptions& options, const Stop& stop, bool* overMaxBytes) {
  const auto fits = [&](const QByteArray& bytes) { return qint64(bytes.size()) <= options.maxBytes; };
  if (!type.quality || options.lossless) {
    QByteArray bytes = InMemory(image, type, carried, options, stop);
    if (bytes.isEmpty() || fits(bytes)) return bytes;
    *overMaxBytes = true;
    return {};
  }
  QByteArray best;
  int low = 1, high = 100;
  while (low <= high) {
    const int quality = (low + high) / 2;
    QByteArray bytes = InMemory(image, type, carried, AtQuality(options, quality), stop);
    if (bytes.isEmpty()) return {};
    if (fits(bytes)) {
      best = std::move(bytes);
      low = quality + 1;
    } else {
      high = quality - 1;
    }
  }
  if (best.isEmpty()) *overMaxBytes = true;
  return best;
}

}  // namespace

QByteArray Encode(const QImage& image, const PictureType* type, const PhotoMeta& carried,
                  const EncoderOptions& options, const Stop& stop, bool* overMaxBytes) {
  bool over = false;
  if (overMaxBytes) *overMaxBytes = false;
  const PictureType* encoder = Written(type);
  if (!encoder || image.isNull()) return {};
  const QImage pixels = options.depth > 0 ? AtDepth(image, *encoder, options.depth) : image;
  if (pixels.isNull()) return {};
  if (options.maxBytes <= 0) return InMemory(pixels, *encoder, carried, options, stop);
  QByteArray bytes = Within(pixels, *encoder, carried, options, stop, &over);
  if (overMaxBytes) *overMaxBytes = over;
  return bytes;
}

SaveStatus Save(const RunContext& run, const QImage& image, const QString& path, const PictureType* type,
                int* error, const PhotoMeta& carried) {
  if (error) *error = 0;
  if (!Written(type)) return SaveStatus::NoEncoder;
  if (image.isNull()) return SaveStatus::InvalidImage;
  const EncoderOptions& options = run.encoder;
  if (options.maxBytes > 0) {
    // The search keeps each try in memory; only the one that fits is written.
    bool over = false;
    const QByteArray bytes = Encode(image, type, carried, options, run.stop, &over);
    if (over) return SaveStatus::OverMaxBytes;
    const bool written = run.output.Stream(
        path, [&](ByteStream& out) { return WriteEncoded(out, bytes); }, error);
    return written ? SaveStatus::Ok : SaveStatus::WriteFailed;
  }
  const QImage pixels = options.depth > 0 ? AtDepth(image, *type, options.depth) : image;
  if (pixels.isNull()) return SaveStatus::WriteFailed;
  const bool written = run.output.Stream(
      path, [&](ByteStream& out) { return type->encode(pixels, carried, options, run.stop, out); }, error);
  return written ? SaveStatus::Ok : SaveStatus::WriteFailed;
}

qint64 EncoderMemory(const PictureType* type, QSize size) {
  const PictureType* encoder = Written(type);
  return encoder ? qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) * encoder->encoderBytes : 0;
}

int EncodedBytes(const PictureType* type) { return type ? type->encodedBytes : 3; }

bool EncodesRows(const PictureType* type, QImage::Format rows, const EncoderOptions& options) {
  const PictureType* encoder = Written(type);
  // Rows with an alpha channel need a look at every pixel before the first is written; a byte
  // limit encodes more than once, and rows are 8 bits a channel.
  return encoder && encoder->encodeRows && rows == QImage::Format_RGB32 && options.maxBytes <= 0 &&
         options.depth <= 8;
}

SaveStatus SaveRows(const RunContext& run, RowReader& rows, const QString& path, const PictureType* type,
                    int* error, const PhotoMeta& carried) {
  if (error) *error = 0;
  const PictureType* encoder = Written(type);
  if (!encoder) return SaveStatus::NoEncoder;
  if (!EncodesRows(encoder, rows.Format(), run.encoder)) return SaveStatus::InvalidImage;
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
