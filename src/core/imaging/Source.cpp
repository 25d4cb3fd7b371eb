#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstring>

#include "imaging/BmpReader.h"
#include "imaging/Completeness.h"
#include "imaging/GifHeader.h"
#include "imaging/Imaging.h"
#include "imaging/JpegCodec.h"
#include "imaging/PixelFormat.h"
#include "imaging/TiffReader.h"

namespace vorlanta::imaging {
namespace {

// Files are read into memory whole; nothing this large is a picture the program can decode.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

Format DetectFormat(const QByteArray& b) {
  auto starts = [&b](const char* sig, int n) {
    return b.size() >= n && std::memcmp(b.constData(), sig, n) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return Format::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return Format::Png;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return Format::Gif;
  if (starts("BM", 2)) return Format::Bmp;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
    return Format::Tiff;
  return Format::Unknown;
}

const char* QtFormatName(Format kind) {
  switch (kind) {
    case Format::Png:
      return "png";
    case Format::Gif:
      return "gif";
    case Format::Bmp:
      return "bmp";
    case Format::Tiff:
      return "tiff";
    default:
      return nullptr;
  }
}

// Qt refuses pictures over 128 MB decoded; ours may reach kMaxPixels at up to 8 bytes a pixel
// (16-bit channels). Pictures over kMaxPixels are refused before Qt sees them.
void RaiseAllocationLimit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(int((kMaxPixels * 8) >> 20) + 1);
    return true;
  }();
  (void)raised;
}

// How much of the shrinking a high-quality draw from a reduced decode must still do itself.
constexpr double kDrawnShrink = 2.0;

// A side of n pixels decoded at eighths / 8, as libjpeg rounds it.
int ScaledSide(int n, int eighths) { return int((qint64(n) * eighths + 7) / 8); }

bool WithinLimit(QSize size) {
  return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxPixels;
}

QSize HeaderSize(const QByteArray& bytes, Format kind) {
  if (kind == Format::Jpeg) return JpegSize(bytes);
  // Qt measures a GIF by other rules than it decodes by (it takes a frame's extent for a screen
  // ten times larger than the frame), so the GIF's size is read here, by the decoder's rules.
  if (kind == Format::Gif) return GifSize(bytes);
  if (kind == Format::Bmp) return BmpSize(bytes);
  RaiseAllocationLimit();
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, QtFormatName(kind));
  return reader.size();
}

QImage DecodeWithQt(const QByteArray& bytes, Format kind) {
  if (!HoldsWholePicture(bytes, kind)) return {};
  if (kind == Format::Tiff)
    if (std::optional<QImage> own = DecodeSampleTiff(bytes)) return *std::move(own);
  if (kind == Format::Bmp)
    if (std::optional<QImage> own = DecodeBitFieldBmp(bytes)) return *std::move(own);
  RaiseAllocationLimit();
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, QtFormatName(kind));
  reader.setAutoTransform(false);  // sizes refer to the stored orientation
  return reader.read();
}

}  // namespace

Source Source::Refused(Failure cause, int error) {
  Source source;
  source.cause_ = cause;
  source.error_ = error;
  return source;
}

Source Source::FromFile(const QString& path) {
  // Only regular files: opening a named pipe would wait for a writer forever, and a link to a
  // device such as /dev/zero would never end.
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return Refused(Failure::CannotRead, errno);
  if (!S_ISREG(info.st_mode)) return Refused(Failure::NotAPicture);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refused(Failure::CannotRead, errno);
  if (file.size() > kMaxFileBytes) return Refused(Failure::TooLarge);
  return FromMemory(file.readAll());
}

Source Source::FromMemory(QByteArray bytes) {
  const Format kind = DetectFormat(bytes);
  if (kind == Format::Unknown) return Refused(Failure::NotAPicture);
  const QSize size = HeaderSize(bytes, kind);
  if (!WithinLimit(size)) {
    const bool large = size.width() > 0 && size.height() > 0;
    return Refused(large ? Failure::TooLarge : Failure::NotAPicture);
  }
  Source source;
  source.bytes_ = std::move(bytes);
  source.size_ = size;
  source.kind_ = kind;
  source.cause_ = Failure::None;
  return source;
}

bool Source::IsReadable() const { return kind_ != Format::Unknown; }
QSize Source::Size() const { return size_; }
Format Source::Kind() const { return kind_; }

Picture Source::Decode(QSize atLeast) const {
  if (!IsReadable()) return {};
  if (kind_ != Format::Jpeg) {
    QImage pixels = DecodeWithQt(bytes_, kind_);
    // The measured size is the picture's one size, which every job computes with: a full decode
    // that comes out at another size is refused rather than passed on.
    if (pixels.isNull() || pixels.size() != size_) return {};
    return Picture(std::move(pixels), size_);
  }
  return DecodeAt(ReductionFor(atLeast));
}

int Source::ReductionFor(QSize atLeast) const {
  // The largest reduction (1/2, 1/4, 1/8) that still leaves atLeast: these are libjpeg's fastest.
  if (atLeast.width() <= 0 || atLeast.height() <= 0) return 8;
  for (int e = 1; e < 8; e *= 2) {
    if (ScaledSide(size_.width(), e) >= atLeast.width() && ScaledSide(size_.height(), e) >= atLeast.height())
      return e;
  }
  return 8;
}

Picture Source::DecodeAt(int eighths) const { return DecodeJpegAt(eighths, false); }

Picture Source::DecodeForViewing(QSize atLeast) const {
  if (kind_ != Format::Jpeg) return Decode(atLeast);
  return DecodeJpegAt(ReductionFor(atLeast), true);
}

Picture Source::DecodeRegion(const QRect& region) const {
  if (kind_ != Format::Jpeg) return {};
  QImage pixels = DecodeJpegRegion(bytes_, region);
  if (pixels.isNull()) return {};
  return Picture(std::move(pixels), region.size());
}

Picture Source::DecodeJpegAt(int eighths, bool acceptTruncated) const {
  if (kind_ != Format::Jpeg) return Decode();
  QImage pixels = DecodeJpeg(bytes_, eighths, acceptTruncated);
  if (pixels.isNull()) return {};
  if (eighths == 8 && pixels.size() != size_) return {};
  const QRectF extent(0, 0, size_.width() * eighths / 8.0, size_.height() * eighths / 8.0);
  return Picture(std::move(pixels), size_, extent);
}

Picture Source::DecodeForQuality(QSizeF drawnSize) const {
  if (kind_ != Format::Jpeg || !(drawnSize.width() > 0) || !(drawnSize.height() > 0)) return Decode();
  // libjpeg scales by any M/8. Its reduction is a cruder filter than the bicubic draw, so the draw
  // keeps a factor of at least kDrawnShrink to do (measured on photographs against a Catmull-Rom
  // resize of the full decode: see bench/README.md).
  for (int e = 1; e < 8; ++e) {
    if (size_.width() * e / 8.0 >= kDrawnShrink * drawnSize.width() &&
        size_.height() * e / 8.0 >= kDrawnShrink * drawnSize.height())
      return DecodeAt(e);
  }
  return Decode();
}

Picture Load(const QString& path) { return Source::FromFile(path).Decode(); }

}  // namespace vorlanta::imaging
