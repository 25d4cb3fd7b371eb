#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "imaging/Imaging.h"
#include "imaging/PictureTypes.h"

namespace vorlanta::imaging {
namespace {

// Files are read into memory whole; nothing this large is a picture the program can decode.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// How much of the shrinking a high-quality draw from a reduced decode must still do itself.
constexpr double kDrawnShrink = 2.0;

// A side of n pixels decoded at eighths / 8, as libjpeg rounds it.
int ScaledSide(int n, int eighths) { return int((qint64(n) * eighths + 7) / 8); }

bool WithinLimit(QSize size) {
  return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxPixels;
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
  const Format kind = SniffFormat(bytes);
  if (kind == Format::Unknown) return Refused(Failure::NotAPicture);
  const QSize size = TypeOf(kind)->decoder.size(bytes);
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
bool Source::Reduces() const { return IsReadable() && TypeOf(kind_)->decoder.decodeScaled; }

Picture Source::Decode(QSize atLeast) const {
  if (!IsReadable()) return {};
  if (!Reduces()) {
    QImage pixels = TypeOf(kind_)->decoder.decode(bytes_);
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

Picture Source::DecodeAt(int eighths) const { return DecodeScaled(eighths, false); }

Picture Source::DecodeForViewing(QSize atLeast) const {
  if (!Reduces()) return Decode(atLeast);
  return DecodeScaled(ReductionFor(atLeast), true);
}

Picture Source::DecodeRegion(const QRect& region) const {
  if (!IsReadable() || !TypeOf(kind_)->decoder.decodeRegion) return {};
  QImage pixels = TypeOf(kind_)->decoder.decodeRegion(bytes_, region);
  if (pixels.isNull()) return {};
  return Picture(std::move(pixels), region.size());
}

Picture Source::DecodeScaled(int eighths, bool acceptTruncated) const {
  if (!Reduces()) return Decode();
  QImage pixels = TypeOf(kind_)->decoder.decodeScaled(bytes_, eighths, acceptTruncated);
  if (pixels.isNull()) return {};
  if (eighths == 8 && pixels.size() != size_) return {};
  const QRectF extent(0, 0, size_.width() * eighths / 8.0, size_.height() * eighths / 8.0);
  return Picture(std::move(pixels), size_, extent);
}

Picture Source::DecodeForQuality(QSizeF drawnSize) const {
  if (!Reduces() || !(drawnSize.width() > 0) || !(drawnSize.height() > 0)) return Decode();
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
