/*
 * Decodes a picture without the program's own code and measures how far two pictures differ. TIFF
 * files go through libtiff in this process; other files go through two child processes, identify
 * for the size and then convert for the raw samples. Failures on either path come back as a null
 * image, so callers should test for that before calling Compare.
 */
#include "SecondDecoder.h"

#include <tiffio.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace vorlanta::testing {
namespace {

QByteArray Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  // A program that cannot start, runs past 60 seconds, crashes or returns a nonzero code gives an
  // empty array, which callers see as output of the wrong size.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    return {};
  }
  return process.readAllStandardOutput();
}

}  // namespace

bool HaveSecondDecoder() {
  return !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty();
}

// libtiff's own RGBA reader: the library's reference for every coding it knows, alpha included
// (always premultiplied there).
QImage DecodeTiff(const QString& path) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
  if (!tiff) return {};
  quint32 width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
  // libtiff fills rows from the bottom up unless told otherwise, hence the top-left orientation.
  // The final 0 tells it to carry on after a read error. A null image, as from a zero width, must
  // be caught first because it has no bits to write to.
  if (image.isNull() ||
      !TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                 ORIENTATION_TOPLEFT, 0))
    image = QImage();
  TIFFClose(tiff);
  return image;
}

QImage DecodeWithSecondDecoder(const QString& path) {
  if (path.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive))
    return DecodeTiff(path);
  const QString first = path + QStringLiteral("[0]");
  const QList<QByteArray> size =
      Run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), first}).split(' ');
  // "40 30" splits into two parts, while the empty output of a failed run splits into one and ends
  // here.
  if (size.size() != 2) return {};
  const int width = size[0].toInt(), height = size[1].toInt();
  // The samples as stored: no gamma or colour-space conversion (which the program does not do).
  QStringList args{first};
  if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
    args << QStringLiteral("-set") << QStringLiteral("colorspace") << QStringLiteral("sRGB");
  args << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("rgba:-");
  const QByteArray rgba = Run(QStringLiteral("convert"), args);
  // A 40 by 30 picture must give exactly 4800 bytes; the row copies below rely on this to stay
  // within the buffer. The product is taken in 64 bits so that large sizes do not overflow.
  if (width <= 0 || height <= 0 || rgba.size() != qint64(width) * height * 4) return {};
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y)
    memcpy(image.scanLine(y), rgba.constData() + qint64(y) * width * 4, width * 4);
  return image;
}

PixelDifference Compare(const QImage& a, const QImage& b) {
  PixelDifference d;
  if (a.size() != b.size()) {
    d.sizesDiffer = true;
    d.maxDiff = 255;
    return d;
  }
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double sum = 0;
  for (int y = 0; y < pa.height(); ++y) {
    const QRgb* la = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
    const QRgb* lb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
    for (int x = 0; x < pa.width(); ++x)
      for (int shift = 0; shift < 32; shift += 8) {
        const int diff = std::abs(int((la[x] >> shift) & 0xFF) - int((lb[x] >> shift) & 0xFF));
        // Strictly greater, so among equal differences the first one in row order is kept as
        // worst.
        if (diff > d.maxDiff) {
          d.maxDiff = diff;
          d.worst = QPoint(x, y);
          d.ours = la[x];
          d.theirs = lb[x];
        }
        sum += diff;
      }
  }
  // Two null pictures have equal sizes and get this far; the test avoids dividing zero by zero.
  d.meanDiff = pa.isNull() ? 0 : sum / (4.0 * pa.width() * pa.height());
  return d;
}

}  // namespace vorlanta::testing
