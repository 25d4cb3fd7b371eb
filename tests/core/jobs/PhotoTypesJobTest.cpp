// HEIC, WebP and AVIF through the jobs: listed and walked with the other types, converted both
// ways, thumbnailed, cropped and marked into their own type, and a damaged file of each type a
// failure line.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "jobs/ConvertJob.h"
#include "jobs/Jobs.h"
#include "support/OrientedPictures.h"
#include "support/PhotoMetadata.h"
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

// The root mean square of the colour differences of two pictures of one size.
double Rms(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += d * d;
    }
  }
  return std::sqrt(sum / (3.0 * a.width() * a.height()));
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
    for (const char* name : {"a.heic", "b.webp", "c.avif", "d.png"})
      expected << Src(name) + QString::fromUtf8(success);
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
    for (const auto& [name, format] :
         {std::pair{"a.heic", imaging::Format::Heic}, std::pair{"b.webp", imaging::Format::Webp},
          std::pair{"c.avif", imaging::Format::Avif}}) {
      SCOPED_TRACE(name);
      // A thumbnail keeps its source's name, and so its type.
      const auto [kind, pixels] = Read(Out(QLatin1String(name)));
      EXPECT_EQ(kind, format);
      ExpectHalves(pixels, kSize / 2);
    }
  }
}

// The jobs that keep a source's name, over a HEIC file and a phone's HEIC photograph (stored on
// its side with a rotation, its EXIF repeating it, a Display P3 profile): HEIC outputs of the
// size and pixels that the same job gives a PNG of the picture as seen, upright when read back,
// with the profile and the EXIF kept and the orientation tag reset.
TEST_F(PhotoTypesJobTest, HeicSourcesGiveHeicOutputs) {
  testing::CameraMeta camera;
  camera.pixels = QSize(kSize.height(), kSize.width());
  imaging::PhotoMeta meta = testing::CameraPhotoMeta(camera);
  meta.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
  ASSERT_TRUE(WriteBytes(Src("f.heic"), testing::MakeHeif({{testing::StoredFor(Halves(kSize), 6), 6, meta}},
                                                          heif_compression_HEVC)));
  using Run = std::function<JobOutcome(const SourceList&, const QString& out, ScriptedUi&)>;
  const std::pair<const char*, Run> jobs[] = {
      {"percent",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         PercentValues v;
         v.width = v.height = QStringLiteral("50");
         v.output = {out, QString(), AffixPosition::Suffix};
         return RunPercentJob(list, v, ui);
       }},
      {"fixed size",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         PixelValues v;
         v.width = QStringLiteral("30");
         v.height = QStringLiteral("18");
         v.output = {out, QString(), AffixPosition::Suffix};
         return RunPixelJob(list, v, ui);
       }},
      {"width",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         WOrHValues v;
         v.direction = Direction::Width;
         v.width = QStringLiteral("36");
         v.fast = true;
         v.output = {out, QString(), AffixPosition::Suffix};
         return RunWOrHJob(list, v, ui);
       }},
      {"crop",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         CropValues v;
         v.left = QStringLiteral("6");
         v.top = QStringLiteral("4");
         v.right = QStringLiteral("2");
         v.bottom = QStringLiteral("0");
         v.output = {out, QString(), AffixPosition::Suffix};
         return RunCropJob(list, v, ui);
       }},
      {"text watermark",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         WatermarkValues v;
         v.text = QStringLiteral("HEIC");
         v.font.pointSize = 14;
         v.font.color = 0x00FFFFFF;  // white
         v.origin = Origin::TopLeft;
         v.x = QStringLiteral("12");
         v.y = QStringLiteral("8");
         v.output = {out, QString(), AffixPosition::Suffix};
         return RunWatermarkJob(list, v, ui);
       }},
  };
  for (const auto& [what, run] : jobs) {
    SCOPED_TRACE(what);
    const QString out = dir_.filePath(QLatin1String(what));
    ASSERT_TRUE(QDir().mkpath(out));
    ScriptedUi ui;
    ASSERT_EQ(run(List(), out, ui), JobOutcome::Finished);
    const QImage expected = Read(out + QStringLiteral("/d.png")).second;
    ASSERT_FALSE(expected.isNull());
    for (const char* name : {"a.heic", "f.heic"}) {
      SCOPED_TRACE(name);
      const QString path = out + QLatin1Char('/') + QLatin1String(name);
      const auto [kind, pixels] = Read(path);
      EXPECT_EQ(kind, imaging::Format::Heic);
      ASSERT_EQ(pixels.size(), expected.size());
      // HEIC halves the colour's resolution: the column at the red and blue edge strays by half
      // the range, up to 25 over the smallest output; a turned or mirrored picture strays far more.
      EXPECT_LT(Rms(pixels, expected), 32.0);
      // Red on the left and blue on the right near the bottom, where no mark lies.
      const int y = pixels.height() - 2;
      EXPECT_GT(pixels.pixelColor(1, y).red(), 200);
      EXPECT_GT(pixels.pixelColor(pixels.width() - 2, y).blue(), 200);
    }
    const imaging::PhotoMeta carried = imaging::Source::FromFile(out + QStringLiteral("/f.heic")).Meta();
    EXPECT_EQ(carried.icc, meta.icc);
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(carried.exif.constData()),
                              uint32_t(carried.exif.size()));
    const testing::FoundMeta found = testing::FoundIn(exif);
    EXPECT_EQ(found.model, QLatin1String(testing::kModel));
    EXPECT_LE(found.orientation, 1);  // reset, or no tag
    EXPECT_EQ(found.pixels, expected.size());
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
