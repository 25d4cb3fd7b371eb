#include "formats/bmp/BmpEncoder.h"

#include <QtEndian>

#include "picture/PixelFormat.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

constexpr quint32 kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kV4HeaderSize = 108;  // carries the alpha mask that readers honour
constexpr quint32 kBiRgb = 0, kBiBitfields = 3;
constexpr quint32 kLcsSrgb = 0x73524742;  // 'sRGB'

void Put16(uchar*& p, quint16 v) {
  qToLittleEndian(v, p);
  p += 2;
}
void Put32(uchar*& p, quint32 v) {
  qToLittleEndian(v, p);
  p += 4;
}

// The file with its headers written and its pixels left to fill: rows stored bottom-up, stride
// bytes each, from offset on. Empty when it would be too large for the format.
QByteArray Headed(quint32 w, quint32 h, bool alpha, QSizeF dpi, quint64* stride, quint64* offset) {
  const quint32 bytesPerPixel = alpha ? 4 : 3;
  *stride = (quint64(w) * bytesPerPixel + 3) & ~quint64(3);
  const quint32 headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
  *offset = kFileHeaderSize + headerSize;
  const quint64 total = *offset + *stride * h;
  if (total > 0x7fffffffu) return {};

  QByteArray bytes(qsizetype(total), '\0');
  uchar* p = reinterpret_cast<uchar*>(bytes.data());
  Put16(p, 0x4D42);  // "BM"
  Put32(p, quint32(total));
  Put32(p, 0);
  Put32(p, quint32(*offset));
  Put32(p, headerSize);
  Put32(p, w);
  Put32(p, h);  // positive: rows stored bottom-up
  Put16(p, 1);
  Put16(p, quint16(bytesPerPixel * 8));
  Put32(p, alpha ? kBiBitfields : kBiRgb);
  Put32(p, quint32(*stride * h));
  const QSize dpm = OutputDotsPerMetre(dpi);
  Put32(p, quint32(dpm.width()));
  Put32(p, quint32(dpm.height()));
  Put32(p, 0);
  Put32(p, 0);
  if (alpha) {
    Put32(p, 0x00FF0000);
    Put32(p, 0x0000FF00);
    Put32(p, 0x000000FF);
    Put32(p, 0xFF000000);
    Put32(p, kLcsSrgb);
  }
  return bytes;
}

void PutRow(const QRgb* in, quint32 w, bool alpha, uchar* out) {
  for (quint32 x = 0; x < w; ++x) {
    // The colour itself, not premultiplied, beside its alpha: a copy keeps every colour, the one
    // under alpha 0 too (viewers that ignore a BMP's alpha then show that colour).
    const QRgb c = in[x];
    *out++ = uchar(qBlue(c));
    *out++ = uchar(qGreen(c));
    *out++ = uchar(qRed(c));
    if (alpha) *out++ = uchar(qAlpha(c));
  }
}

}  // namespace

QByteArray EncodeBmp(const QImage& given, QSizeF dpi, const Stop& stop) {
  const QImage input = ToEightBits(given);
  const bool alpha = HasTransparency(input);
  const QImage image = alpha ? input.convertToFormat(QImage::Format_ARGB32) : FlattenOntoWhite(input);
  if (image.isNull()) return {};
  const quint32 w = quint32(image.width()), h = quint32(image.height());
  quint64 stride = 0, offset = 0;
  QByteArray bytes = Headed(w, h, alpha, dpi, &stride, &offset);
  if (bytes.isEmpty()) return {};
  for (quint32 y = 0; y < h; ++y)
    PutRow(reinterpret_cast<const QRgb*>(image.constScanLine(int(h - 1 - y))), w, alpha,
           reinterpret_cast<uchar*>(bytes.data()) + offset + stride * y);
  return stop.Asked() ? QByteArray() : bytes;
}

QByteArray EncodeBmp(RowReader& rows, QSizeF dpi, const Stop& stop) {
  // Rows with an alpha channel may be opaque, which only all of them tell.
  if (rows.Format() != QImage::Format_RGB32 || rows.Size().isEmpty()) return {};
  const quint32 w = quint32(rows.Size().width()), h = quint32(rows.Size().height());
  quint64 stride = 0, offset = 0;
  QByteArray bytes = Headed(w, h, false, dpi, &stride, &offset);
  if (bytes.isEmpty()) return {};
  // The file is laid out in full, so the rows, read from the top, go to their places from its end.
  for (quint32 y = 0; y < h; ++y) {
    const uchar* line = rows.Row(int(y));
    if (!line || stop.Asked()) return {};
    PutRow(reinterpret_cast<const QRgb*>(line), w, false,
           reinterpret_cast<uchar*>(bytes.data()) + offset + stride * (h - 1 - y));
  }
  return rows.Finish() ? bytes : QByteArray();
}

}  // namespace vorlanta::imaging
