#include "Redraw.h"

#include <QtMath>

#include "picture/Canvas.h"
#include "picture/Orientation.h"
#include "picture/Resampler.h"

namespace vorlanta::steps {

namespace {

// The size at which the whole picture is drawn bounds how far its decode may be reduced.
QSizeF DrawnSize(const imaging::Source& loaded, const QRectF& part, const QRectF& dest) {
  const QSizeF stored(loaded.Size());
  return QSizeF(stored.width() * dest.width() / part.width(),
                stored.height() * dest.height() / part.height());
}

// A turned picture is drawn as stored and the canvas turned, when the canvas is the smaller of
// the two: a thumbnail's turn costs a fraction of the decode's.
bool TurnsCanvas(const imaging::Source& loaded, QSize canvas, QSizeF drawn) {
  const QSize decoded = loaded.DecodedSizeForQuality(drawn);
  return loaded.Turn() != 1 &&
         qint64(canvas.width()) * canvas.height() < qint64(decoded.width()) * decoded.height();
}

}  // namespace

QImage Redraw(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
              std::optional<QRgb> fill) {
  if (!loaded.IsReadable() || part.isEmpty()) return QImage();
  const QSizeF drawn = DrawnSize(loaded, part, dest);
  // A picture read as rows is never held whole (one to be turned is not read so).
  imaging::PictureRows rows = loaded.RowsForQuality(drawn);
  const QRectF whole(QPointF(0, 0), QSizeF(loaded.Size()));
  if (!rows.IsNull() && part == whole && dest == QRectF(QPointF(0, 0), QSizeF(canvas))) {
    // The opaque picture covers the canvas: what is drawn is the canvas, with no bitmap beneath,
    // and it stays opaque (RGB32) so that nothing looks for alpha in it again.
    return imaging::DrawnWhole(rows, canvas, imaging::Interpolation::HighQualityBicubic, loaded.Run().stop);
  }
  if (!rows.IsNull()) {
    QImage bitmap = imaging::NewBitmap(canvas, loaded.Deep());
    if (bitmap.isNull()) return QImage();
    bool done = false;
    {
      imaging::Canvas painter(bitmap, loaded.Run().stop);
      painter.SetInterpolation(imaging::Interpolation::HighQualityBicubic);
      if (fill) painter.FillRect(QRect(QPoint(0, 0), canvas), *fill);
      done = painter.IsValid() && painter.DrawImage(rows, part, dest);
    }
    return done ? bitmap : QImage();
  }
  const bool turnCanvas = TurnsCanvas(loaded, canvas, drawn);
  const int drawnTurn = turnCanvas ? loaded.Turn() : 1;
  QImage bitmap = imaging::NewBitmap(imaging::SeenSize(canvas, drawnTurn), loaded.Deep());
  if (bitmap.isNull()) return QImage();
  // A JPEG drawn as stored is read as rows, as stored.
  imaging::PictureRows stored = turnCanvas ? loaded.RowsForQualityStored(drawn) : imaging::PictureRows();
  if (!stored.IsNull()) {
    bool done = false;
    {
      imaging::Canvas painter(bitmap, loaded.Run().stop);
      painter.SetInterpolation(imaging::Interpolation::HighQualityBicubic);
      if (fill) painter.FillRect(bitmap.rect(), *fill);
      done = painter.IsValid() &&
             painter.DrawImage(
                 stored, imaging::StoredRect(part, QSizeF(stored.size), drawnTurn),
                 imaging::StoredRect(dest, QSizeF(imaging::SeenSize(canvas, drawnTurn)), drawnTurn));
    }
    return done ? imaging::Oriented(std::move(bitmap), drawnTurn) : QImage();
  }
  const imaging::Picture picture =
      turnCanvas ? loaded.DecodeForQualityStored(drawn) : loaded.DecodeForQuality(drawn);
  if (picture.IsNull()) return QImage();
  {
    // The canvas must be gone before the bitmap leaves: it paints on the bitmap's pixels.
    imaging::Canvas painter(bitmap, loaded.Run().stop);
    if (!painter.IsValid()) return QImage();
    painter.SetInterpolation(imaging::Interpolation::HighQualityBicubic);
    if (fill) painter.FillRect(bitmap.rect(), *fill);
    painter.DrawImage(picture, imaging::StoredRect(part, QSizeF(picture.Size()), drawnTurn),
                      imaging::StoredRect(dest, QSizeF(imaging::SeenSize(canvas, drawnTurn)), drawnTurn));
  }
  return imaging::Oriented(std::move(bitmap), drawnTurn);
}

qint64 RedrawMemory(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest) {
  if (!loaded.IsReadable() || part.isEmpty()) return 0;
  const QSizeF drawn = DrawnSize(loaded, part, dest);
  const QSize decoded = loaded.DecodedSizeForQuality(drawn);
  const QSizeF scale(decoded.width() / qMax(1.0, qreal(loaded.Size().width())),
                     decoded.height() / qMax(1.0, qreal(loaded.Size().height())));
  const QSize decodedPart(qCeil(part.width() * scale.width()), qCeil(part.height() * scale.height()));
  const qint64 reading = TurnsCanvas(loaded, canvas, drawn) ? loaded.RowsForQualityStoredMemory(drawn)
                                                            : loaded.RowsForQualityMemory(drawn);
  // The decode and the resampler's pictures are gone before the canvas is saved.
  const bool deep = loaded.Deep();
  return reading + imaging::ResampleMemory(decodedPart, dest.size().toSize(), deep) +
         2 * imaging::PixelMemory(canvas, deep);
}

qint64 RedrawWholeMemory(const imaging::Source& loaded, QSize size) {
  return RedrawMemory(loaded, QRectF(QPointF(0, 0), QSizeF(loaded.Size())), size,
                      QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage RedrawWhole(const imaging::Source& loaded, QSize size) {
  return Redraw(loaded, QRectF(QPointF(0, 0), QSizeF(loaded.Size())), size,
                QRectF(QPointF(0, 0), QSizeF(size)));
}

}  // namespace vorlanta::steps
