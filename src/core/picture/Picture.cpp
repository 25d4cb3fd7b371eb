/*
 * Brings decoded pixels into the working format and keeps them with their full-scale size and the
 * extent they cover; a missing size or extent falls back to that of the pixels themselves.
 */
#include "picture/Picture.h"

#include "picture/Canvas.h"
#include "picture/PixelFormat.h"

namespace vorlanta::imaging {

// The other two members are computed from pixels_, so it must stay declared first.
Picture::Picture(QImage pixels, QSize storedSize)
    : pixels_(ToWorkingFormat(std::move(pixels))),
      size_(storedSize.width() > 0 && storedSize.height() > 0 ? storedSize : pixels_.size()),
      extent_(pixels_.rect()) {}

Picture::Picture(QImage pixels, QSize storedSize, QRectF extent) : Picture(std::move(pixels), storedSize) {
  if (extent.width() > 0 && extent.height() > 0) extent_ = extent;
}

qint64 PixelMemory(QSize size, bool deep) {
  return qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) * WorkingPixelBytes(deep);
}

QImage NewBitmap(QSize size, bool deep) {
  // Multiplied in 64 bits: 50000 x 50000 would overflow an int.
  if (size.width() <= 0 || size.height() <= 0 || qint64(size.width()) * size.height() > kMaxPixels) return {};
  QImage image = NewImage(size, deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
  if (!image.isNull()) image.fill(Qt::transparent);
  return image;
}

ColorMatrix ColorMatrix::Identity() {
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  return matrix;
}

}  // namespace vorlanta::imaging
