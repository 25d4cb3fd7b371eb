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

}  // namespace vorlanta::imaging
