// Time of the imaging layer's main steps on one core: opening (the header and its orientation),
// JPEG decoding (full and reduced), the turns of an EXIF orientation, the two routes to a 10 %
// thumbnail, scaling, and each encoder on a 3000 x 2000 part of the picture.
// Each figure is the best of three runs, in milliseconds.
//
// Usage: taskset -c 0 vorlanta-imaging-speed PHOTO.jpg
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BestTime.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/Orientation.h"
#include "picture/Picture.h"

namespace {

using namespace vorlanta::imaging;

QImage Bicubic(const Picture& picture, QSize size) {
  QImage out = NewBitmap(size);
  Canvas canvas(out);
  canvas.SetInterpolation(Interpolation::HighQualityBicubic);
  canvas.DrawImage(picture, QRectF(QPointF(0, 0), QSizeF(picture.Size())),
                   QRectF(QPointF(0, 0), QSizeF(size)));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PHOTO.jpg\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const Source source = Source::FromFile(path);
  if (!source.IsReadable()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QTemporaryDir dir;
  const QSize full = source.Size(), tenth = full / 10;
  std::printf("%s: %d x %d\n", argv[1], full.width(), full.height());
  std::printf("open (header, orientation) %8.3f ms\n", BestMs([&] { Source::Open(path); }, 20));
  std::printf("full decode                %8.1f ms\n", BestMs([&] { source.Decode(); }));
  std::printf("reduced decode for 10 %%    %8.1f ms\n", BestMs([&] { source.Decode(tenth); }));
  std::printf("fast 10 %% (read+save jpeg) %8.1f ms\n", BestMs([&] {
                Save(Thumbnail(Source::FromFile(path), tenth), dir.filePath("fast.jpg"), "image/jpeg");
              }));
  std::printf("bicubic 10 %% (read+save)   %8.1f ms\n",
              BestMs([&] { Save(Bicubic(Load(path), tenth), dir.filePath("hq.jpg"), "image/jpeg"); }));
  const Picture picture = source.Decode();
  for (const int orientation : {3, 6, 5}) {
    std::printf("turn the full decode (%d)   %8.1f ms\n", orientation,
                BestMs([&] { Oriented(picture.Pixels(), orientation); }));
  }
  std::printf("bicubic scale to 10 %%      %8.1f ms\n", BestMs([&] { Bicubic(picture, tenth); }));
  std::printf("bicubic scale to 50 %%      %8.1f ms\n", BestMs([&] { Bicubic(picture, full / 2); }));
  const QImage part =
      picture.Pixels().copy(0, 0, std::min(3000, full.width()), std::min(2000, full.height()));
  for (const char* mime : {"image/jpeg", "image/png", "image/bmp", "image/tiff", "image/gif"}) {
    const QString out = dir.filePath("part");
    const double ms = BestMs([&] { Save(part, out, QString::fromLatin1(mime)); }, 1);
    std::printf("save part as %-13s %8.1f ms %10lld bytes\n", mime, ms, QFileInfo(out).size());
  }
  return 0;
}
