// --quality and --lossless reach the WebP, AVIF and HEIC encoders of every job; without them each
// type writes what it always wrote.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/PictureTypes.h"
#include "formats/webp/WebpCodec.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "support/Batch.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::Batch;
using testing::ReadBytes;

class QualityCli : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, y * 5));
    source_ = image;
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("src")));
    ASSERT_TRUE(image.save(dir_.filePath("src/a.png")));
  }
  // The output of a job with these options, its bytes.
  QByteArray Run(const QStringList& job, const QString& name, const QStringList& options) {
    const QString out = dir_.filePath(QStringLiteral("out%1").arg(++runs_));
    const testing::BatchResult result = Batch(job + QStringList{"--out", out, "--create-output"} + options +
                                              QStringList{dir_.filePath("src")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return ReadBytes(out + QLatin1Char('/') + name);
  }
  QTemporaryDir dir_;
  QImage source_;
  int runs_ = 0;
};

TEST_F(QualityCli, QualityAndLosslessReachWebp) {
  const QStringList job{"convert", "--to", "webp"};
  const QByteArray plain = Run(job, "a.webp", {});
  EXPECT_EQ(plain, imaging::EncodeWebp(source_, {}));  // no --quality: as before
  const QByteArray low = Run(job, "a.webp", {"--quality", "20"});
  const QByteArray high = Run(job, "a.webp", {"--quality", "95"});
  EXPECT_LT(low.size(), plain.size());
  EXPECT_GT(high.size(), plain.size());
  const QImage back = imaging::Source::FromMemory(Run(job, "a.webp", {"--lossless"})).Decode().Pixels();
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), source_);
}

// A thumbnail job on WebP sources writes WebP at the quality asked.
TEST_F(QualityCli, ThumbnailsOfWebpTakeTheQuality) {
  QDir(dir_.filePath("src")).remove("a.png");
  ASSERT_TRUE(testing::WriteBytes(dir_.filePath("src/a.webp"), imaging::EncodeWebp(source_, {})));
  const QStringList job{"percent", "--width", "50", "--height", "50"};
  const QByteArray plain = Run(job, "a_s.webp", {});
  const QByteArray low = Run(job, "a_s.webp", {"--quality", "10"});
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_LT(low.size(), plain.size());
}

}  // namespace
}  // namespace vorlanta
