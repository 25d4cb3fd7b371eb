#include "formats/bmp/BmpEncoder.h"

#include <QtEndian>
#include <vector>

#include "io/ByteStream.h"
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

// The file's headers; its rows follow, stored bottom-up, stride bytes each, from offset on. Empty
// when the file would be too large for the format.
QByteArray Headers(quint32 w, quint32 h, bool alpha, QSizeF dpi, quint64* stride, quint64* offset) {
  const quint32 bytesPerPixel = alpha ? 4 : 3;
  *stride = (quint64(w) * bytesPerPixel + 3) & ~quint64(3);
  const quint32 headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
  *offset = kFileHeaderSize + headerSize;
  const quint64 total = *offset + *stride * h;
  if (total > 0x7fffffffu) return {};

  QByteArray bytes(qsizetype(*offset), '\0');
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

// Rows gathered before they are written at once: about a megabyte of them.
quint64 RowsAtOnce(quint64 stride) { return qMax<quint64>(1, (quint64(1) << 20) / qMax<quint64>(stride, 1)); }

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

bool EncodeBmp(const QImage& given, QSizeF dpi, const Stop& stop, ByteStream& out) {
  const QImage input = ToEightBits(given);
  const bool alpha = HasTransparency(input);
  const QImage image = alpha ? input.convertToFormat(QImage::Format_ARGB32) : FlattenOntoWhite(input);
  if (image.isNull()) return false;
  const quint32 w = quint32(image.width()), h = quint32(image.height());
  quint64 stride = 0, offset = 0;
  const QByteArray headers = Headers(w, h, alpha, dpi, &stride, &offset);
  if (headers.isEmpty() || !out.Write(headers)) return false;
  // The picture is whole: its rows are written in the file's order, bottom first, a band at a time.
  const quint64 band = RowsAtOnce(stride);
  std::vector<uchar> rows(size_t(stride * qMin<quint64>(band, h)), 0);
  for (quint32 y = 0; y < h;) {
    const quint32 n = quint32(qMin<quint64>(band, h - y));
    for (quint32 i = 0; i < n; ++i)
      PutRow(reinterpret_cast<const QRgb*>(image.constScanLine(int(h - 1 - y - i))), w, alpha,
             rows.data() + stride * i);
    if (stop.Asked() || !out.Write(reinterpret_cast<const char*>(rows.data()), qint64(stride * n)))
      return false;
    y += n;
  }
  return true;
}

bool EncodeBmp(RowReader& rows, QSizeF dpi, const Stop& stop, ByteStream& out) {
  // Rows with an alpha channel may be opaque, which only all of them tell.
  if (rows.Format() != QImage::Format_RGB32 || rows.Size().isEmpty()) return false;
  const quint32 w = quint32(rows.Size().width()), h = quint32(rows.Size().height());
  quint64 stride = 0, offset = 0;
  const QByteArray headers = Headers(w, h, false, dpi, &stride, &offset);
  if (headers.isEmpty() || !out.Write(headers) || !out.Skip(qint64(stride * h))) return false;
  // The rows, read from the top, go to their places from the file's end: a band of them at a
  // time, which lies in the file in one piece, its rows in reverse.
  const quint64 band = RowsAtOnce(stride);
  std::vector<uchar> gathered(size_t(stride * qMin<quint64>(band, h)), 0);
  for (quint32 y = 0; y < h;) {
    const quint32 n = quint32(qMin<quint64>(band, h - y));
    for (quint32 i = 0; i < n; ++i) {
      const uchar* line = rows.Row(int(y + i));
      if (!line || stop.Asked()) return false;
      PutRow(reinterpret_cast<const QRgb*>(line), w, false, gathered.data() + stride * (n - 1 - i));
    }
    const qint64 at = qint64(offset + stride * (h - y - n));
    if (!out.Patch(at, reinterpret_cast<const char*>(gathered.data()), qint64(stride * n))) return false;
    y += n;
  }
  return rows.Finish();
}

}  // namespace vorlanta::imaging
