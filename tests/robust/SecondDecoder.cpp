#include "SecondDecoder.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace vorlanta::testing {
namespace {

QByteArray Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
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

QImage DecodeWithSecondDecoder(const QString& path) {
  const QString first = path + QStringLiteral("[0]");
  const QList<QByteArray> size =
      Run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), first})
          .split(' ');
  if (size.size() != 2) return {};
  const int width = size[0].toInt(), height = size[1].toInt();
  const QByteArray rgba = Run(QStringLiteral("convert"), {first, QStringLiteral("-depth"), QStringLiteral("8"),
                                                           QStringLiteral("rgba:-")});
  if (width <= 0 || height <= 0 || rgba.size() != qint64(width) * height * 4) return {};
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y) memcpy(image.scanLine(y), rgba.constData() + qint64(y) * width * 4, width * 4);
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
        d.maxDiff = std::max(d.maxDiff, diff);
        sum += diff;
      }
  }
  d.meanDiff = pa.isNull() ? 0 : sum / (4.0 * pa.width() * pa.height());
  return d;
}

}  // namespace vorlanta::testing
