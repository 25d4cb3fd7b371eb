/*
 * Brings pictures into one of two 32-bit layouts and settles whether their alpha matters. The
 * other functions pass through ToWorkingFormat before they read pixels, so their loops can take
 * each row as QRgb; a null image stays null, or counts as not transparent.
 */
#include "imaging/PixelFormat.h"

#include <QColor>

namespace vorlanta::imaging {

QImage ToWorkingFormat(QImage image) {
  if (image.isNull()) return image;
  const QImage::Format format = image.format();
  if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) return image;
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool HasTransparency(const QImage& image) {
  if (image.isNull() || !image.hasAlphaChannel()) return false;
  const QImage argb = ToWorkingFormat(image);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(line[x]) != 255) return true;
    }
  }
  return false;
}

QImage DropOpaqueAlpha(const QImage& image) {
  const QImage working = ToWorkingFormat(image);
  if (working.format() == QImage::Format_RGB32 || HasTransparency(working)) return working;
  // Every alpha is 255 here, so the premultiplied colours equal the straight ones and dropping the
  // alpha changes none.
  return working.convertToFormat(QImage::Format_RGB32);
}

QImage FlattenOntoWhite(const QImage& image) {
  const QImage source = ToWorkingFormat(image);
  if (source.isNull() || source.format() == QImage::Format_RGB32) return source;
  QImage flat(source.size(), QImage::Format_RGB32);
  if (flat.isNull()) return flat;
  // A new QImage starts with a default density, so the source's is carried over.
  flat.setDotsPerMeterX(source.dotsPerMeterX());
  flat.setDotsPerMeterY(source.dotsPerMeterY());
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      // Premultiplied source over opaque white: c + (255 - a) for every channel.
      const int lift = 255 - qAlpha(in[x]);
      // No sum passes 255, because a premultiplied colour is at most its alpha: alpha 128 with red
      // 64 gives 64 + 127 = 191.
      out[x] = qRgb(qRed(in[x]) + lift, qGreen(in[x]) + lift, qBlue(in[x]) + lift);
    }
  }
  return flat;
}

}  // namespace vorlanta::imaging
