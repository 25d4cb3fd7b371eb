#include "formats/bmp/BmpReader.h"

#include <QtEndian>
#include <climits>
#include <vector>

#include "picture/Picture.h"
#include "picture/PixelFormat.h"
#include "picture/Rows.h"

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

namespace {

// How a file's rows become pixels, for the files read here: bit fields of our own, or (plain) 24
// and 32-bit colours as Qt's reader takes them, the fourth byte left out unless an alpha mask says.
struct Layout {
  qint32 width = 0;
  qint64 rows = 0;
  bool bottomUp = true;
  qint64 offset = 0, stride = 0;
  quint16 bits = 0;
  Channel red, green, blue, alpha;  // for 16 and 32 bits; 24 bits are bytes
  bool own = false;                 // our own bit fields
};

std::optional<Layout> ReadLayout(const QByteArray& b, bool plainToo) {
  if (b.size() < 54) return std::nullopt;
  const quint32 offset = Le<quint32>(b, 10), infoSize = Le<quint32>(b, 14);
  if (infoSize < 40) return std::nullopt;  // the old OS/2 header has no such pixels
  Layout l;
  l.width = Le<qint32>(b, 18);
  const qint32 height = Le<qint32>(b, 22);
  l.bits = Le<quint16>(b, 28);
  const quint32 compression = Le<quint32>(b, 30);
  if (l.bits != 16 && l.bits != 32 && !(plainToo && l.bits == 24 && compression == kBiRgb))
    return std::nullopt;
  if (compression == kBiRgb && l.bits == 24) {
    // Plain colours: Qt's reader takes them as they are.
  } else if (compression == kBiRgb) {
    if (l.bits == 32) {
      // 8 bits a channel, which Qt's reader gets right: read here for rows only, where no alpha
      // mask of a longer header makes the fourth byte count.
      if (!plainToo || (infoSize >= 56 && (b.size() < 70 || Le<quint32>(b, 66) != 0))) return std::nullopt;
      l.red.Set(0x00FF0000);
      l.green.Set(0x0000FF00);
      l.blue.Set(0x000000FF);
    } else {
      l.red.Set(0x7C00);
      l.green.Set(0x03E0);
      l.blue.Set(0x001F);
      l.own = true;
    }
  } else if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    // The masks follow a 40-byte header, or lie in a longer one at the same place.
    const bool hasAlpha = infoSize >= 56 || compression == kBiAlphaBitfields;
    if (b.size() < 54 + (hasAlpha ? 16 : 12)) return std::nullopt;
    if (!l.red.Set(Le<quint32>(b, 54)) || !l.green.Set(Le<quint32>(b, 58)) ||
        !l.blue.Set(Le<quint32>(b, 62)) || !l.alpha.Set(hasAlpha ? Le<quint32>(b, 66) : 0))
      return std::nullopt;
    if (!l.red.mask || !l.green.mask || !l.blue.mask) return std::nullopt;
    if (l.bits == 16 && ((l.red.mask | l.green.mask | l.blue.mask | l.alpha.mask) >> 16)) return std::nullopt;
    const bool bytes = l.red.Width() == 8 && l.green.Width() == 8 && l.blue.Width() == 8 &&
                       (l.alpha.Width() == 8 || l.alpha.Width() == 0);
    if (l.bits == 32 && bytes) return std::nullopt;
    l.own = true;
  } else {
    return std::nullopt;
  }
  // Plain files with their pixels inside the headers, or none at all, stay with Qt's reader.
  if (!l.own && (offset < 14 + infoSize || qint64(offset) >= b.size() || height == 0 || l.width <= 0))
    return std::nullopt;
  l.rows = qAbs(qint64(height));
  l.bottomUp = height > 0;
  l.offset = offset;
  l.stride = (qint64(qMax(l.width, 0)) * l.bits + 31) / 32 * 4;
  return l;
}

// Whether the picture is there whole and of a size decoded here.
bool Decodable(const QByteArray& b, const Layout& l) {
  return l.width > 0 && l.rows > 0 && qint64(l.width) * l.rows <= kMaxPixels &&
         l.offset + l.stride * l.rows <= b.size();
}

void ConvertRow(const QByteArray& b, const Layout& l, qint64 y, QRgb* out) {
  const qint64 at = l.offset + l.stride * (l.bottomUp ? l.rows - 1 - y : y);
  if (l.bits == 24) {
    const uchar* p = reinterpret_cast<const uchar*>(b.constData() + at);
    for (qint32 x = 0; x < l.width; ++x, p += 3) out[x] = qRgb(p[2], p[1], p[0]);
    return;
  }
  for (qint32 x = 0; x < l.width; ++x) {
    const quint32 pixel = l.bits == 16 ? Le<quint16>(b, at + 2 * x) : Le<quint32>(b, at + 4 * x);
    out[x] =
        qRgba(l.red.Of(pixel), l.green.Of(pixel), l.blue.Of(pixel), l.alpha.mask ? l.alpha.Of(pixel) : 255);
  }
}

class BmpRows final : public RowReader {
 public:
  BmpRows(QByteArray bytes, const Layout& l) : bytes_(std::move(bytes)), l_(l), row_(size_t(l.width)) {}
  QSize Size() const override { return QSize(l_.width, int(l_.rows)); }
  QImage::Format Format() const override { return QImage::Format_RGB32; }
  const uchar* Row(int y) override {
    if (y < 0 || y >= l_.rows) return nullptr;
    ConvertRow(bytes_, l_, y, row_.data());
    return reinterpret_cast<const uchar*>(row_.data());
  }

 private:
  const QByteArray bytes_;
  const Layout l_;
  std::vector<QRgb> row_;
};

}  // namespace

std::optional<QImage> DecodeBitFieldBmp(const QByteArray& b) {
  const std::optional<Layout> l = ReadLayout(b, false);
  if (!l) return std::nullopt;
  if (!Decodable(b, *l)) return QImage();  // cut short, or too large
  QImage image =
      NewImage(QSize(l->width, int(l->rows)), l->alpha.mask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (qint64 y = 0; y < l->rows; ++y) ConvertRow(b, *l, y, reinterpret_cast<QRgb*>(image.scanLine(int(y))));
  const qint32 dpmX = Le<qint32>(b, 38), dpmY = Le<qint32>(b, 42);
  if (dpmX > 0 && dpmY > 0) {
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
  }
  return image;
}

bool BmpGivesRows(const QByteArray& header) {
  const std::optional<Layout> l = ReadLayout(header, true);
  return l && !l->alpha.mask;
}

std::unique_ptr<RowReader> BmpRowReader(const QByteArray& bytes) {
  const std::optional<Layout> l = ReadLayout(bytes, true);
  if (!l || l->alpha.mask || !Decodable(bytes, *l)) return nullptr;
  return std::make_unique<BmpRows>(bytes, *l);
}

}  // namespace vorlanta::imaging
