// A save reserves what the encoder of its output's type takes: those of WebP, AVIF and HEIC hold
// far more than a working copy of the picture, and calls side by side must not pass the budget.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string_view>

#include "imaging/Imaging.h"
#include "imaging/MemoryBudget.h"
#include "render/PercentThumbnail.h"
#include "render/RenderSkeleton.h"
#include "render/SelectEncoder.h"
#include "support/TestPictures.h"

namespace vorlanta::render {
namespace {

// The peak of each encoder beyond the picture and its copy, in bytes a pixel: the larger figure of
// a 12 and a 48 Mpx photograph converted or thumbnailed by vorlanta-batch on one thread.
struct Measured {
  const char* output;
  double bytesPerPixel;
};
const Measured kHeavy[] = {{"x.webp", 5.0}, {"x.avif", 13.2}, {"x.heic", 14.1}, {"x.HEIF", 14.1}};
const char* const kUnchanged[] = {"x.jpg", "x.png", "x.bmp", "x.gif", "x.tif"};

TEST(EncoderMemory, SavesReserveWhatTheOutputsEncoderTakes) {
  const QSize size(8000, 6000);
  const qint64 pixels = qint64(size.width()) * size.height();
  const qint64 picture = imaging::PixelMemory(size);
  for (const Measured& m : kHeavy) {
    const QString mime = SelectEncoder(QString::fromLatin1(m.output));
    ASSERT_FALSE(mime.isEmpty()) << m.output;
    EXPECT_GE(SavedMemory(size, mime) - 2 * picture, qint64(m.bytesPerPixel * pixels)) << m.output;
  }
  for (const char* output : kUnchanged) {
    const QString mime = SelectEncoder(QString::fromLatin1(output));
    ASSERT_FALSE(mime.isEmpty()) << output;
    EXPECT_EQ(SavedMemory(size, mime), 2 * picture) << output;
    EXPECT_EQ(EncodedMemory(size, mime), picture / 4 * (std::string_view(output) == "x.jpg" ? 1 : 3)) << output;
  }
}

// A budget that holds the file, the scaling and two pictures admits the call into PNG, and
// refuses the same call into a type whose encoder needs more.
TEST(EncoderMemory, RoutesAskForTheFigureOfTheirOutputsType) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src.png");
  ASSERT_TRUE(testing::WritePicture(src, QSize(400, 300)));
  const QSize made(200, 150);
  const imaging::Source source = imaging::Source::Open(src);
  const qint64 plain = source.FileBytes() + imaging::ThumbnailMemory(source, made) + 2 * imaging::PixelMemory(made);
  imaging::MemoryBudget budget(plain, plain);
  const imaging::MemoryBudget::Scope scope(budget);
  const imaging::Outcome png = ThumbPercentFast(src, dir.filePath("out.png"), 50, 50, false);
  EXPECT_TRUE(png);
  EXPECT_EQ(testing::PictureSize(dir.filePath("out.png")), made);
  for (const Measured& m : kHeavy) {
    const QString output = dir.filePath(QString::fromLatin1(m.output));
    EXPECT_EQ(ThumbPercentFast(src, output, 50, 50, false).Cause(), imaging::Failure::TooLarge) << m.output;
    EXPECT_FALSE(QFileInfo::exists(output)) << m.output;
  }
}

}  // namespace
}  // namespace vorlanta::render
