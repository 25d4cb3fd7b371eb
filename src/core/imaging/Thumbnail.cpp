#include "imaging/Thumbnail.h"

#include "imaging/Source.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"
#include "picture/Resampler.h"

namespace vorlanta::imaging {
namespace {
bool IsUsable(QSize size) { return size.width() > 0 && size.height() > 0; }
}  // namespace

QImage Thumbnail(const Source& source, QSize size) {
  if (!IsUsable(size) || !source.IsReadable()) return {};
  // A reduced decode does most of the shrinking at a fraction of the cost of a full one; read as
  // rows, it is never held whole.
  PictureRows rows = source.Rows(size);
  if (!rows.IsNull()) return DrawnWhole(rows, size, Interpolation::Default, source.Run().stop);
  return Thumbnail(source.Decode(size), size, source.Run().stop);
}

QImage Thumbnail(const Picture& picture, QSize size, const Stop& stop) {
  if (!IsUsable(size) || picture.IsNull()) return {};
  const QImage& pixels = picture.Pixels();
  return Resample(pixels, picture.Extent(), size, Interpolation::Default, stop);
}

qint64 ThumbnailMemory(const Source& source, QSize size) {
  return source.RowsMemory(size) + ResampleMemory(source.DecodedSize(size), size, source.Deep());
}

}  // namespace vorlanta::imaging
