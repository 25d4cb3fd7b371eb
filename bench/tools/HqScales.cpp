// What each DCT scale costs a high-quality draw of a whole JPEG, and what it gives: for each
// picture and each drawn fraction of it, every scale M/8 that leaves the Catmull-Rom draw at least
// twice the drawn size to shrink, decoded as rows and drawn as the route does (best of three, one
// thread), with the PSNR (dB, over R, G and B) against the same draw from the full decode.
//
// Usage: vorlanta-hq-scales FILE.jpg... > table.tsv
#include <QFile>
#include <QImage>
#include <cmath>
#include <cstdio>

#include "BestTime.h"
#include "Psnr.h"
#include "formats/jpeg/JpegCodec.h"
#include "picture/Canvas.h"
#include "picture/Resampler.h"
#include "picture/Rows.h"

namespace {

using namespace vorlanta::imaging;

QImage Drawn(const QByteArray& bytes, QSize stored, int eighths, QSize target) {
  const std::unique_ptr<RowReader> rows = JpegRowReader(bytes, eighths);
  if (!rows) return {};
  const QRectF extent(0, 0, stored.width() * eighths / 8.0, stored.height() * eighths / 8.0);
  return Resample(*rows, extent, target, Interpolation::HighQualityBicubic);
}

}  // namespace

int main(int argc, char** argv) {
  const int percents[] = {12, 15, 18, 22, 25, 28, 30, 33, 35, 38, 40, 43, 45, 48};
  std::printf("file\tpercent\teighths\tms\tpsnr_db\n");
  for (int i = 1; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<RowReader> header = JpegRowReader(bytes, 8);
    if (!header) continue;
    const QSize stored = header->Size();
    for (int percent : percents) {
      const QSize target(int(qint64(stored.width()) * percent / 100),
                         int(qint64(stored.height()) * percent / 100));
      if (target.isEmpty()) continue;
      const QImage reference = Drawn(bytes, stored, 8, target);
      for (int e = 1; e <= 8; ++e) {
        if (e < 8 && (stored.width() * e / 8.0 < 2.0 * target.width() ||
                      stored.height() * e / 8.0 < 2.0 * target.height()))
          continue;
        QImage made;
        const double ms = BestMs([&] { made = Drawn(bytes, stored, e, target); });
        std::printf("%s\t%d\t%d\t%.1f\t%.2f\n", argv[i], percent, e, ms, Psnr(reference, made));
      }
    }
    std::fflush(stdout);
  }
  return 0;
}
