#include "Redraw.h"

namespace vorlanta::render {

QImage Redraw(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
              std::optional<QRgb> fill) {
  if (!loaded.IsReadable() || part.isEmpty()) return QImage();
  QImage bitmap = imaging::NewBitmap(canvas);
  if (bitmap.isNull()) return QImage();
  // The size at which the whole picture is drawn bounds how far its decode may be reduced.
  const QSizeF stored(loaded.Size());
  const QSizeF drawn(stored.width() * dest.width() / part.width(), stored.height() * dest.height() / part.height());
  const imaging::Picture picture = loaded.DecodeForQuality(drawn);
  if (picture.IsNull()) return QImage();
  {
    // The canvas must be gone before the bitmap leaves: it paints on the bitmap's pixels.
    imaging::Canvas painter(bitmap);
    if (!painter.IsValid()) return QImage();
    painter.SetInterpolation(imaging::Interpolation::HighQualityBicubic);
    if (fill) painter.FillRect(QRect(QPoint(0, 0), canvas), *fill);
    painter.DrawImage(picture, part, dest);
  }
  return bitmap;
}

QImage RedrawWhole(const imaging::Source& loaded, QSize size) {
  return Redraw(loaded, QRectF(QPointF(0, 0), QSizeF(loaded.Size())), size, QRectF(QPointF(0, 0), QSizeF(size)));
}

}  // namespace vorlanta::render
