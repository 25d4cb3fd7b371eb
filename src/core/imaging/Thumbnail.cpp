#include "imaging/Imaging.h"
#include "imaging/Resampler.h"

namespace vorlanta::imaging {
namespace {
bool IsUsable(QSize size) { return size.width() > 0 && size.height() > 0; }
}  // namespace

QImage Thumbnail(const Source& source, QSize size) {
  if (!IsUsable(size) || !source.IsReadable()) return {};
  // A reduced decode does most of the shrinking at a fraction of the cost of a full one.
  return Thumbnail(source.Decode(size), size);
}

QImage Thumbnail(const Picture& picture, QSize size) {
  if (!IsUsable(size) || picture.IsNull()) return {};
  const QImage& pixels = picture.Pixels();
  return Resample(pixels, picture.Extent(), size, Interpolation::Default);
}

qint64 PixelMemory(QSize size) { return qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) * 4; }

qint64 ResampleMemory(QSize from, QSize to) {
  // A box average to a quarter or less first, then the rows of the first pass, then the result.
  return PixelMemory(from) / 4 + PixelMemory(QSize(to.width(), from.height())) + PixelMemory(to);
}

qint64 ThumbnailMemory(const Source& source, QSize size) {
  return source.DecodeMemory(size) + ResampleMemory(source.DecodedSize(size), size);
}

}  // namespace vorlanta::imaging
