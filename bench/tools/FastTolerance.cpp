// How close the fast resize (a reduced decode scaled the rest of the way) and the high-quality one
// (a decode reduced by at most half of the shrink, drawn bicubic) come to the reference: the full
// decode drawn bicubic. For each picture and long edge it prints both PSNRs (dB, over R, G and B):
// the fast way is fit for a box resize where it is within 0.5 dB of the high-quality one. The same
// against the exact area average of the full decode, which favours neither kernel.
//
// Usage: vorlanta-fast-tolerance FILE... > table.tsv
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Psnr.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Resampler.h"
#include "steps/Resize.h"

namespace {

using namespace vorlanta;

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The exact area average of the full decode (each source pixel weighed by how much of it a target
// pixel covers), in doubles: a second reference that favours neither route's kernel.
QImage AreaAverage(const QImage& full, QSize to) {
  const int w = full.width(), h = full.height();
  // Weights of source columns (or rows) for each target one.
  const auto spans = [](int from, int n) {
    auto out = std::vector<std::vector<std::pair<int, double>>>(static_cast<std::size_t>(n));
    const double scale = double(from) / n;
    for (int i = 0; i < n; ++i) {
      const double a = i * scale, b = (i + 1) * scale;
      for (int s = int(a); s < std::min(from, int(std::ceil(b))); ++s) {
        const double cover = std::min(b, s + 1.0) - std::max(a, double(s));
        if (cover > 0) out[std::size_t(i)].push_back({s, cover / scale});
      }
    }
    return out;
  };
  const auto across = spans(w, to.width()), down = spans(h, to.height());
  std::vector<double> rows(std::size_t(to.width()) * h * 3);
  for (int y = 0; y < h; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(full.constScanLine(y));
    for (int x = 0; x < to.width(); ++x) {
      double c[3] = {0, 0, 0};
      for (const auto& [s, wgt] : across[std::size_t(x)]) {
        c[0] += wgt * qRed(in[s]);
        c[1] += wgt * qGreen(in[s]);
        c[2] += wgt * qBlue(in[s]);
      }
      for (int k = 0; k < 3; ++k) rows[(std::size_t(y) * to.width() + x) * 3 + k] = c[k];
    }
  }
  QImage out(to, QImage::Format_RGB32);
  for (int y = 0; y < to.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < to.width(); ++x) {
      double c[3] = {0, 0, 0};
      for (const auto& [s, wgt] : down[std::size_t(y)])
        for (int k = 0; k < 3; ++k) c[k] += wgt * rows[(std::size_t(s) * to.width() + x) * 3 + k];
      line[x] = qRgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2])));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int edges[] = {3000, 2048, 1600, 1280, 1024, 800, 640, 400, 256, 160, 100};
  std::printf(
      "file\tedge\tshrink\tfast_decoded_over_target\tpsnr_hq\tpsnr_fast\tfast_minus_hq\tarea_hq\tarea_fast\t"
      "area_fast_minus_hq\n");
  for (int i = 1; i < argc; ++i) {
    const imaging::Source source = imaging::Source::FromFile(QString::fromLocal8Bit(argv[i]));
    if (!source.IsReadable()) continue;
    const imaging::Picture full = source.Decode();
    for (int edge : edges) {
      steps::ResizeBox box;
      box.mode = steps::BoxMode::LongEdge;
      box.edge = edge;
      const QSize target = steps::BoxTarget(source.Size(), box);
      if (target == source.Size()) continue;
      const QImage reference = Rgb(imaging::Resample(full.Pixels(), full.Extent(), target,
                                                     imaging::Interpolation::HighQualityBicubic));
      const QImage hq = Rgb(steps::Resize::Box(box)->Run(source, false).picture.Pixels());
      const QImage fast = Rgb(imaging::Thumbnail(source, target));
      const double psnrHq = Psnr(hq, reference), psnrFast = Psnr(fast, reference);
      const QImage area = AreaAverage(Rgb(full.Pixels()), target);
      const double areaHq = Psnr(hq, area), areaFast = Psnr(fast, area);
      const QSize decoded = source.DecodedSize(target);
      std::printf("%s\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%+.2f\t%.2f\t%.2f\t%+.2f\n", argv[i], edge,
                  double(std::max(source.Size().width(), source.Size().height())) / edge,
                  double(std::max(decoded.width(), decoded.height())) / edge, psnrHq, psnrFast,
                  psnrFast - psnrHq, areaHq, areaFast, areaFast - areaHq);
      std::fflush(stdout);
    }
  }
  return 0;
}
