// HEIC, WebP and AVIF through the jobs: listed and walked with the other types, converted both
// ways, thumbnailed, and a damaged file of each type a failure line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "jobs/ConvertJob.h"
#include "jobs/Jobs.h"
#include "support/PhotoTypes.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::ReadBytes;
using testing::ScriptedUi;
using testing::WriteBytes;

// Red left, blue right: a converted picture that mixed up sides, rows or channels shows it.
QImage Halves(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width() / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image;
}

// The picture a file holds, read by the imaging layer, with its type.
std::pair<imaging::Format, QImage> Read(const QString& path) {
  const imaging::Source source = imaging::Source::FromFile(path);
  return {source.Kind(), source.Decode().Pixels()};
}

// Red near the left edge and blue near the right one, within the codecs' loss.
void ExpectHalves(const QImage& image, QSize size) {
  ASSERT_EQ(image.size(), size);
  for (const int y : {1, size.height() / 2, size.height() - 2}) {
    const QColor left = image.pixelColor(2, y), right = image.pixelColor(size.width() - 3, y);
    EXPECT_GT(left.red(), 220);
    EXPECT_LT(left.blue(), 35);
    EXPECT_GT(right.blue(), 220);
    EXPECT_LT(right.red(), 35);
  }
}

class PhotoTypesJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    const QImage halves = Halves(kSize);
    ASSERT_TRUE(WriteBytes(Src("a.heic"), testing::MakeHeif(halves, heif_compression_HEVC)));
    ASSERT_TRUE(WriteBytes(Src("b.webp"), imaging::Encode(halves, QStringLiteral("image/webp"))));
    ASSERT_TRUE(WriteBytes(Src("c.avif"), imaging::Encode(halves, QStringLiteral("image/avif"))));
    ASSERT_TRUE(halves.save(Src("d.png")));
  }
  QString Src(const char* name) const { return src_ + QLatin1Char('/') + QLatin1String(name); }
  QString Out(const QString& name) const { return dir_.filePath(QStringLiteral("out/")) + name; }
  SourceList List() const { return ReadSourceList(src_, TypeFilter(), false); }
  static constexpr QSize kSize{48, 32};

  QTemporaryDir dir_;
  QString src_;
};

TEST_F(PhotoTypesJobTest, ConvertedBothWays) {
  const char* success = "类型转换成功！";
  struct Case {
    imaging::Format target;
    const char* extension;
  };
  for (const Case c : {Case{imaging::Format::Jpeg, ".jpg"}, Case{imaging::Format::Webp, ".webp"},
                       Case{imaging::Format::Avif, ".avif"}}) {
    SCOPED_TRACE(c.extension);
    QDir(dir_.filePath(QStringLiteral("out"))).removeRecursively();
    ScriptedUi ui;
    ConvertValues values;
    values.target = c.target;
    values.output.folder = dir_.filePath(QStringLiteral("out"));
    ASSERT_EQ(RunConvertJob(List(), values, ui), JobOutcome::Finished);
    QStringList expected;
    for (const char* name : {"a.heic", "b.webp", "c.avif", "d.png"}) expected << Src(name) + QString::fromUtf8(success);
    EXPECT_EQ(ui.lines, expected);
    for (const char* base : {"a", "b", "c", "d"}) {
      SCOPED_TRACE(base);
      const auto [kind, pixels] = Read(Out(QLatin1String(base) + QLatin1String(c.extension)));
      EXPECT_EQ(kind, c.target);
      ExpectHalves(pixels, kSize);
    }
  }
  // A source of the target type is copied as it is.
  EXPECT_EQ(ReadBytes(Out(QStringLiteral("c.avif"))), ReadBytes(Src("c.avif")));
}

TEST_F(PhotoTypesJobTest, ThumbnailedByBothRoutines) {
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "high quality");
    QDir(dir_.filePath(QStringLiteral("out"))).removeRecursively();
    ScriptedUi ui;
    PercentValues values;
    values.width = values.height = QStringLiteral("50");
    values.fast = fast;
    values.output.folder = dir_.filePath(QStringLiteral("out"));
    values.output.affix = QString();
    ASSERT_EQ(RunPercentJob(List(), values, ui), JobOutcome::Finished);
    ASSERT_EQ(ui.lines.size(), 4);
    for (const char* name : {"a.heic", "b.webp", "c.avif"}) {
      SCOPED_TRACE(name);
      // A thumbnail keeps its source's name: HEIC has no writer, so its thumbnail fails.
      const QString out = Out(QLatin1String(name));
      if (QLatin1String(name).endsWith(QLatin1String(".heic"))) {
        EXPECT_TRUE(ui.lines[0].endsWith(QStringLiteral("创建缩略图失败！")));
        EXPECT_FALSE(QFile::exists(out));
        continue;
      }
      ExpectHalves(Read(out).second, kSize / 2);
    }
  }
}

TEST_F(PhotoTypesJobTest, DamagedFileOfEachTypeIsAFailureLine) {
  for (const char* name : {"a.heic", "b.webp", "c.avif"}) {
    const QByteArray whole = ReadBytes(Src(name));
    ASSERT_TRUE(WriteBytes(Src(name), whole.left(whole.size() * 2 / 3)));
  }
  ASSERT_TRUE(WriteBytes(Src("e.webp"), QByteArray("RIFF\x10\0\0\0WEBPVP8 garbage!", 24)));
  ScriptedUi ui;
  ConvertValues values;
  values.target = imaging::Format::Png;
  values.output.folder = dir_.filePath(QStringLiteral("out"));
  ASSERT_EQ(RunConvertJob(List(), values, ui), JobOutcome::Finished);
  const QString failed = QStringLiteral("没有进行类型转换！");
  EXPECT_EQ(ui.lines, (QStringList{Src("a.heic") + failed, Src("b.webp") + failed, Src("c.avif") + failed,
                                   Src("d.png") + QStringLiteral("类型转换成功！"), Src("e.webp") + failed}));
  EXPECT_EQ(QDir(values.output.folder).entryList(QDir::Files), QStringList{QStringLiteral("d.png")});
}

}  // namespace
}  // namespace vorlanta::jobs
