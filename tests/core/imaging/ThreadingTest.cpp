// The imaging layer is called from several worker threads at once.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "TestPictures.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"

namespace vorlanta::imaging {
namespace {

// Each job writes a picture, makes a thumbnail, draws it with text and saves it in the next
// format: job 0 goes from JPEG to PNG, job 4 from TIFF to JPEG. The widths 90 to 129 make every
// input different, so mixed-up data would show.
TEST(Threading, ParallelLoadScaleDrawAndSaveGiveTheSequentialResults) {
  QTemporaryDir dir;
  const char* mimes[] = {"image/jpeg", "image/png", "image/gif", "image/bmp", "image/tiff"};
  constexpr int kJobs = 40;
  auto output = [&](int i, bool alone) {
    return dir.filePath(QString("out%1%2").arg(i).arg(alone ? "a" : ""));
  };
  auto runAs = [&](int i, bool alone) -> QSize {
    const QString from = dir.filePath(QString("in%1%2").arg(i).arg(alone ? "a" : ""));
    const QString to = output(i, alone);
    if (Save(test::Ramp(90 + i, 60), from, QString::fromLatin1(mimes[i % 5])) != SaveStatus::Ok) return {};
    const QImage thumb = Thumbnail(Source::FromFile(from), {30, 20});
    QImage canvas = NewBitmap({40, 30});
    {
      // The inner block ends the canvas before the bitmap it draws on is saved.
      Canvas c(canvas);
      c.SetInterpolation(Interpolation::HighQualityBicubic);
      c.SetAntialias(true);
      c.DrawImage(thumb, {5, 5, 30, 20});
      c.DrawText(QStringLiteral("水印"), {0, 0}, QFont(), 0xff00ff00);
    }
    if (Save(canvas, to, QString::fromLatin1(mimes[(i + 1) % 5])) != SaveStatus::Ok) return {};
    return Load(to).Size();
  };
  // Sized beforehand, so each thread writes only its own element and no lock is needed; the
  // results are read after all joins.
  std::vector<QSize> sizes(kJobs);
  std::vector<std::thread> threads;
  for (int i = 0; i < kJobs; ++i) threads.emplace_back([&, i] { sizes[i] = runAs(i, false); });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(sizes[i], QSize(40, 30)) << i;
  // The same pixels as a run on its own, for every pair of formats.
  for (int i : {0, 1, 2, 3, 4}) {
    // Five jobs cover all five format pairs. The "a" in the names keeps these files apart from
    // those of the threaded run they are compared with.
    ASSERT_EQ(runAs(i, true), QSize(40, 30));
    EXPECT_EQ(test::MaxChannelDifference(Load(output(i, true)).Pixels(), Load(output(i, false)).Pixels()), 0)
        << i;
  }
}

}  // namespace
}  // namespace vorlanta::imaging
