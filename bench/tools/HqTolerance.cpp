// How far a high-quality (bicubic) thumbnail drawn from a reduced JPEG decode strays from the same
// thumbnail drawn from the full decode. For each picture, each target scale and each DCT reduction
// it prints the PSNR (dB, over R, G and B) and the largest difference of one channel.
//
// Usage: vorlanta-hq-tolerance FILE.jpg... > table.tsv
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>

#include "Psnr.h"
#include "imaging/Source.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"

namespace {

using namespace vorlanta::imaging;

QImage Draw(const Picture& picture, QSize size) {
  QImage out = NewBitmap(size);
  Canvas canvas(out);
  canvas.SetInterpolation(Interpolation::HighQualityBicubic);
  canvas.DrawImage(picture, QRectF(QPointF(0, 0), QSizeF(picture.Size())),
                   QRectF(QPointF(0, 0), QSizeF(size)));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int percents[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 33, 40, 50};
  std::printf("file\tpercent\treduction\tdecoded_over_target\tpsnr_db\tmax_diff\n");
  for (int i = 1; i < argc; ++i) {
    const Source source = Source::FromFile(QString::fromLocal8Bit(argv[i]));
    if (!source.IsReadable()) continue;
    const QSize stored = source.Size();
    const Picture full = source.Decode();
    for (int percent : percents) {
      const QSize target(int(qint64(stored.width()) * percent / 100),
                         int(qint64(stored.height()) * percent / 100));
      if (target.isEmpty()) continue;
      const QImage reference = Draw(full, target);
      for (int d : {2, 4, 8}) {
        const QSize atLeast((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
        if (atLeast.width() < target.width() || atLeast.height() < target.height()) continue;
        const Picture reduced = source.Decode(atLeast);
        if (reduced.Pixels().width() != atLeast.width()) continue;  // the decoder chose otherwise
        const Difference difference = Compare(reference, Draw(reduced, target));
        std::printf("%s\t%d\t%d\t%.2f\t%.2f\t%d\n", argv[i], percent, d,
                    double(atLeast.width()) / target.width(), difference.psnr, difference.maxDiff);
      }
    }
    std::fflush(stdout);
  }
  return 0;
}
