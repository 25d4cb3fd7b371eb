#include "picture/Resolution.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "formats/PictureTypes.h"
#include "formats/jpeg/JpegCodec.h"
#include "picture/ExifFit.h"

namespace vorlanta::imaging {
namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;

QSizeF Valid(double x, double y) { return x > 0 && y > 0 ? QSizeF(x, y) : QSizeF(); }

// Dots per metre hold no whole number of dots per inch: 300 dpi is stored as 11811, 299.9994 dpi.
double Inches(double perMetre) {
  const double dpi = perMetre / kInchesPerMetre;
  return std::abs(dpi - std::round(dpi)) < 0.05 ? std::round(dpi) : dpi;
}

QSizeF JfifResolution(const QByteArray& file) {
  for (const JpegMarker& m : ReadJpegMarkers(file, {0xE0})) {
    if (m.data.size() < 12 || !m.data.startsWith(QByteArray("JFIF\0", 5))) continue;
    const int unit = uchar(m.data[7]);
    const double x = qFromBigEndian<quint16>(m.data.constData() + 8),
                 y = qFromBigEndian<quint16>(m.data.constData() + 10);
    if (unit == 1) return Valid(x, y);
    if (unit == 2) return Valid(x * 2.54, y * 2.54);
    return {};  // an aspect ratio alone
  }
  return {};
}

// The pHYs chunk, which stands before the pixels.
QSizeF PngResolution(const QByteArray& file) {
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
    const QByteArray type = file.mid(at + 4, 4);
    if (type == "IDAT" || size > quint32(file.size() - at - 12)) return {};
    if (type == "pHYs" && size == 9 && file[at + 16] == 1) {
      const double x = qFromBigEndian<quint32>(file.constData() + at + 8),
                   y = qFromBigEndian<quint32>(file.constData() + at + 12);
      return Valid(Inches(x), Inches(y));
    }
    at += 12 + qsizetype(size);
  }
  return {};
}

QSizeF BmpResolution(const QByteArray& file) {
  if (file.size() < 54 || qFromLittleEndian<quint32>(file.constData() + 14) < 40) return {};
  const double x = qFromLittleEndian<qint32>(file.constData() + 38),
               y = qFromLittleEndian<qint32>(file.constData() + 42);
  return Valid(Inches(x), Inches(y));
}

}  // namespace

QSizeF OutputDpi(QSizeF dpi) { return dpi.isEmpty() ? QSizeF(96, 96) : dpi; }

QSize OutputDotsPerMetre(QSizeF dpi) {
  const QSizeF out = OutputDpi(dpi) * kInchesPerMetre;
  return QSize(int(std::min(std::round(out.width()), 2e9)), int(std::min(std::round(out.height()), 2e9)));
}

QSizeF FileResolution(const QByteArray& file, Format kind, const QByteArray& exif) {
  QSizeF own;
  if (kind == Format::Jpeg) own = JfifResolution(file);
  if (kind == Format::Png) own = PngResolution(file);
  if (kind == Format::Bmp) own = BmpResolution(file);
  if (kind == Format::Tiff) own = ExifResolution(file);
  return own.isEmpty() ? ExifResolution(exif) : own;
}

}  // namespace vorlanta::imaging
