#include "formats/bmp/BmpReader.h"

#include <QtEndian>
#include <climits>

#include "picture/Picture.h"
#include "picture/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

constexpr quint32 kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

template <typename T>
T Le(const QByteArray& b, qint64 at) {
  return qFromLittleEndian<T>(b.constData() + at);
}

struct Channel {
  quint32 mask = 0;
  int shift = 0;
  quint32 max = 0;

  // False for a mask whose bits are not one run; those stay with Qt's reader.
  bool Set(quint32 m) {
    mask = m;
    if (m == 0) return true;
    shift = __builtin_ctz(m);
    max = m >> shift;
    return (max & (max + 1)) == 0;
  }
  int Width() const { return mask ? 32 - __builtin_clz(max) : 0; }
  int Of(quint32 pixel) const {
    return mask ? int(((quint64(pixel & mask) >> shift) * 255 + max / 2) / max) : 0;
  }
};

}  // namespace

QSize BmpSize(const QByteArray& b) {
  if (b.size() < 26) return {0, 0};
  const bool core = Le<quint32>(b, 14) == 12;  // the old OS/2 header: 16-bit sides
  const qint64 width = core ? Le<quint16>(b, 18) : Le<qint32>(b, 18);
  const qint64 rows = core ? Le<quint16>(b, 20) : qAbs(qint64(Le<qint32>(b, 22)));
  if (width <= 0 || rows <= 0 || rows > INT_MAX) return {0, 0};
  return {int(width), int(rows)};
}

std::optional<QImage> DecodeBitFieldBmp(const QByteArray& b) {
  if (b.size() < 54) return std::nullopt;
  const quint32 offset = Le<quint32>(b, 10), infoSize = Le<quint32>(b, 14);
  if (infoSize < 40) return std::nullopt;  // the old OS/2 header has no such pixels
  const qint32 width = Le<qint32>(b, 18), height = Le<qint32>(b, 22);
  const quint16 bits = Le<quint16>(b, 28);
  const quint32 compression = Le<quint32>(b, 30);
  if (bits != 16 && bits != 32) return std::nullopt;
  Channel red, green, blue, alpha;
  if (compression == kBiRgb) {
    if (bits == 32) return std::nullopt;  // 8 bits a channel: Qt's reader is exact
    red.Set(0x7C00);
    green.Set(0x03E0);
    blue.Set(0x001F);
  } else if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    // The masks follow a 40-byte header, or lie in a longer one at the same place.
    const bool hasAlpha = infoSize >= 56 || compression == kBiAlphaBitfields;
    if (b.size() < 54 + (hasAlpha ? 16 : 12)) return std::nullopt;
    if (!red.Set(Le<quint32>(b, 54)) || !green.Set(Le<quint32>(b, 58)) || !blue.Set(Le<quint32>(b, 62)) ||
        !alpha.Set(hasAlpha ? Le<quint32>(b, 66) : 0))
      return std::nullopt;
    if (!red.mask || !green.mask || !blue.mask) return std::nullopt;
    if (bits == 16 && ((red.mask | green.mask | blue.mask | alpha.mask) >> 16)) return std::nullopt;
    const bool bytes = red.Width() == 8 && green.Width() == 8 && blue.Width() == 8 &&
                       (alpha.Width() == 8 || alpha.Width() == 0);
    if (bits == 32 && bytes) return std::nullopt;
  } else {
    return std::nullopt;
  }

  const qint64 rows = qAbs(qint64(height));
  if (width <= 0 || rows == 0 || qint64(width) * rows > kMaxPixels) return QImage();
  const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
  if (qint64(offset) + stride * rows > b.size()) return QImage();  // cut short
  QImage image = NewImage(QSize(width, int(rows)), alpha.mask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (qint64 y = 0; y < rows; ++y) {
    const qint64 at = offset + stride * (height > 0 ? rows - 1 - y : y);  // bottom-up unless negative
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (qint32 x = 0; x < width; ++x) {
      const quint32 pixel = bits == 16 ? Le<quint16>(b, at + 2 * x) : Le<quint32>(b, at + 4 * x);
      out[x] = qRgba(red.Of(pixel), green.Of(pixel), blue.Of(pixel), alpha.mask ? alpha.Of(pixel) : 255);
    }
  }
  const qint32 dpmX = Le<qint32>(b, 38), dpmY = Le<qint32>(b, 42);
  if (dpmX > 0 && dpmY > 0) {
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
  }
  return image;
}

}  // namespace vorlanta::imaging
