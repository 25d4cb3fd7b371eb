/*
 * Draws a rectangle of the source onto a new canvas and estimates beforehand the memory this
 * takes. DrawnSize feeds both the decode and its estimate, so the two agree on how far the decode
 * is reduced. The whole-picture forms only pass full rectangles on.
 */
#include "Redraw.h"

#include <QtMath>

#include "RenderSkeleton.h"

namespace vorlanta::render {

namespace {

// The size at which the whole picture is drawn bounds how far its decode may be reduced.
QSizeF DrawnSize(const imaging::Source& loaded, const QRectF& part, const QRectF& dest) {
  // With a 600 x 600 part of a 600 x 800 picture drawn at 200 x 200, the whole would measure 200 x
  // 266.7. This divides by the part's sides, so callers first turn away an empty part.
  const QSizeF stored(loaded.Size());
  return QSizeF(stored.width() * dest.width() / part.width(), stored.height() * dest.height() / part.height());
}

}  // namespace

QImage Redraw(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
              std::optional<QRgb> fill) {
  if (!loaded.IsReadable() || part.isEmpty()) return QImage();
  QImage bitmap = imaging::NewBitmap(canvas);
  if (bitmap.isNull()) return QImage();
  const imaging::Picture picture = loaded.DecodeForQuality(DrawnSize(loaded, part, dest));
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

qint64 RedrawMemory(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest) {
  if (!loaded.IsReadable() || part.isEmpty()) return 0;
  const QSizeF drawn = DrawnSize(loaded, part, dest);
  const QSize decoded = loaded.DecodedSizeForQuality(drawn);
  // The part is in stored pixels, but resampling starts from decoded ones: a width of 4000 decoded
  // at 1000 gives 0.25, so a part 601 wide counts as 151.
  const QSizeF scale(decoded.width() / qMax(1.0, qreal(loaded.Size().width())),
                     decoded.height() / qMax(1.0, qreal(loaded.Size().height())));
  const QSize decodedPart(qCeil(part.width() * scale.width()), qCeil(part.height() * scale.height()));
  return loaded.DecodeForQualityMemory(drawn) + imaging::ResampleMemory(decodedPart, dest.size().toSize()) +
         SavedMemory(canvas);
}

qint64 RedrawWholeMemory(const imaging::Source& loaded, QSize size) {
  return RedrawMemory(loaded, QRectF(QPointF(0, 0), QSizeF(loaded.Size())), size, QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage RedrawWhole(const imaging::Source& loaded, QSize size) {
  return Redraw(loaded, QRectF(QPointF(0, 0), QSizeF(loaded.Size())), size, QRectF(QPointF(0, 0), QSizeF(size)));
}

}  // namespace vorlanta::render
