// A save reserves what the encoder of its output's type takes: those of WebP, AVIF and HEIC hold
// far more than a working copy of the picture, and calls side by side must not pass the budget.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"
#include "picture/MemoryBudget.h"
#include "picture/Picture.h"
#include "render/SelectEncoder.h"
#include "steps/Encode.h"
#include "steps/Redraw.h"
#include "support/HeifGrid.h"
#include "support/OrientedPictures.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// The peak of each encoder beyond the picture and its copy, in bytes a pixel: the larger figure of
// a 12 and a 48 Mpx photograph converted, thumbnailed or marked by vorlanta-batch on one thread.
struct Measured {
  const char* output;
  double bytesPerPixel;
};
const Measured kHeavy[] = {{"x.webp", 5.0}, {"x.avif", 13.2}, {"x.heic", 16.6}, {"x.HEIF", 16.6}};
const char* const kUnchanged[] = {"x.png", "x.bmp", "x.gif", "x.tif"};

TEST(EncoderMemory, SavesReserveWhatTheOutputsEncoderTakes) {
  const QSize size(8000, 6000);
  const qint64 pixels = qint64(size.width()) * size.height();
  const qint64 picture = imaging::PixelMemory(size);
  for (const Measured& m : kHeavy) {
    const imaging::PictureType* type = SelectEncoder(QString::fromLatin1(m.output));
    ASSERT_TRUE(type && imaging::Writes(*type)) << m.output;
    EXPECT_GE(steps::SavedMemory(size, type) - 2 * picture, qint64(m.bytesPerPixel * pixels)) << m.output;
  }
  for (const char* output : kUnchanged) {
    const imaging::PictureType* type = SelectEncoder(QString::fromLatin1(output));
    ASSERT_TRUE(type && imaging::Writes(*type)) << output;
    EXPECT_EQ(steps::SavedMemory(size, type), 2 * picture) << output;
    EXPECT_EQ(steps::EncodedMemory(size, type), picture / 4 * 3) << output;
  }
  // JPEG's encoder reads the picture in place (a deep one rounded to 8 bits first): the picture and
  // its file.
  const imaging::PictureType* jpeg = SelectEncoder(QStringLiteral("x.jpg"));
  EXPECT_EQ(steps::EncodedMemory(size, jpeg), pixels);
  EXPECT_EQ(steps::SavedMemory(size, jpeg), picture + pixels);
  EXPECT_EQ(steps::SavedMemory(size, jpeg, true), imaging::PixelMemory(size, true) + picture + pixels);
}

// A budget that holds the file, the scaling and two pictures admits the call into PNG, and
// refuses the same call into a type whose encoder needs more.
TEST(EncoderMemory, RoutesAskForTheFigureOfTheirOutputsType) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src.png");
  ASSERT_TRUE(testing::WritePicture(src, QSize(400, 300)));
  const QSize made(200, 150);
  const imaging::Source source = imaging::Source::Open(src);
  const qint64 plain =
      source.FileBytes() + imaging::ThumbnailMemory(source, made) + 2 * imaging::PixelMemory(made);
  imaging::RunContext run;
  run.budget = std::make_shared<imaging::MemoryBudget>(plain, plain);
  const imaging::Outcome png = ThumbPercentFast(run, src, dir.filePath("out.png"), 50, 50, false);
  EXPECT_TRUE(png);
  EXPECT_EQ(testing::PictureSize(dir.filePath("out.png")), made);
  for (const Measured& m : kHeavy) {
    const QString output = dir.filePath(QString::fromLatin1(m.output));
    EXPECT_EQ(ThumbPercentFast(run, src, output, 50, 50, false).Cause(), imaging::Failure::TooLarge)
        << m.output;
    EXPECT_FALSE(QFileInfo::exists(output)) << m.output;
  }
}

// A phone's 48.8 Mpx photograph (8064 x 6048, in tiles of 512) is cropped on one thread within
// the budget: the decode's own buffers are gone before the cut picture is saved. Measured with
// /usr/bin/time -v: a peak of 1,191,384 KB for HEIC into HEIC, 1,185,812 KB for AVIF into AVIF.
TEST(EncoderMemory, APhonesPhotographIsCroppedWithinOneThreadsBudget) {
  const QSize size(8064, 6048);
  for (const auto compression : {heif_compression_HEVC, heif_compression_AV1}) {
    const bool av1 = compression == heif_compression_AV1;
    SCOPED_TRACE(av1 ? "avif" : "heic");
    const imaging::Source source = imaging::Source::FromMemory(
        testing::MakeHeifGrid(testing::SeenRamp({512, 512}), compression, 16, 12, size));
    ASSERT_EQ(source.Size(), size);
    const QRect part(10, 10, size.width() - 20, size.height() - 20);
    const qint64 held =
        source.FileBytes() +
        qMax(steps::RedrawMemory(source, QRectF(part), part.size(),
                                 QRectF(QPointF(0, 0), QSizeF(part.size()))),
             steps::SavedMemory(part.size(), SelectEncoder(QLatin1String(av1 ? "x.avif" : "x.heic"))));
    EXPECT_LE(held, imaging::kDefaultMemoryBudget);
    // And never less than what was measured.
    EXPECT_GE(held, qint64(1191384) << 10);
  }
}

}  // namespace
}  // namespace vorlanta::render
