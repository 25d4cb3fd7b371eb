// The resolution of a source goes into every output that can state one, and a JPEG's EXIF agrees
// with its JFIF density.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>

#include "jobs/ConvertJob.h"
#include "support/PhotoMetadata.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

using imaging::Format;

constexpr double kMetresPerInch = 0.0254;

// The resolution as Qt's readers state it, in dots per inch.
QSizeF ReadDpi(const QString& path) {
  const QImage image = QImageReader(path).read();
  return QSizeF(image.dotsPerMeterX() * kMetresPerInch, image.dotsPerMeterY() * kMetresPerInch);
}

bool Near(QSizeF a, QSizeF b) {
  return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

// A picture of the given resolution written by Qt's own writer, with a camera's EXIF (which says
// 72 dots per inch) where exiv2 writes the type.
QString Written(const QTemporaryDir& dir, const char* name, QSizeF dpi, int orientation) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkYellow);
  image.setDotsPerMeterX(qRound(dpi.width() / kMetresPerInch));
  image.setDotsPerMeterY(qRound(dpi.height() / kMetresPerInch));
  const QString path = dir.filePath(QLatin1String(name));
  if (!image.save(path)) return {};
  testing::CameraMeta camera;
  camera.orientation = orientation;
  return QByteArray(name).endsWith(".bmp") || testing::WriteCameraMetadata(path, camera) ? path : QString();
}

TEST(ResolutionRender, OutputsKeepTheSourcesResolutionAndTheirExifAgrees) {
  QTemporaryDir dir;
  const struct {
    const char* source;
    QSizeF dpi;
    int orientation;
    QSizeF made;  // the outputs' resolution: turned a quarter, across becomes down
  } cases[] = {
      {"a.jpg", {300, 300}, 1, {300, 300}}, {"b.png", {300, 150}, 1, {300, 150}},
      {"c.tif", {600, 600}, 1, {600, 600}}, {"d.bmp", {200, 100}, 1, {200, 100}},
      {"e.jpg", {300, 150}, 6, {150, 300}},
  };
  const Format targets[] = {Format::Jpeg, Format::Png, Format::Tiff, Format::Bmp};
  for (const auto& c : cases) {
    const QString source = Written(dir, c.source, c.dpi, c.orientation);
    ASSERT_FALSE(source.isEmpty()) << c.source;
    ASSERT_TRUE(Near(ReadDpi(source), c.dpi)) << c.source;
    for (const Format target : targets) {
      const QString ext = imaging::OutputExtension(*imaging::TypeOf(target));
      const QString converted = source + QStringLiteral(".c") + ext;
      const QString thumb = source + QStringLiteral(".t") + ext;
      ASSERT_TRUE(jobs::ConvertPicture({}, source, converted, target, true)) << c.source;
      ASSERT_TRUE(ThumbPercentQuality({}, source, thumb, 50, 50, true)) << c.source;
      for (const QString& output : {converted, thumb}) {
        SCOPED_TRACE(output.toStdString());
        // A copy is its source's file, its pixels left unturned.
        const bool copy = output == converted && imaging::FormatOfName(source) == target;
        const QSizeF dpi = ReadDpi(output);
        EXPECT_TRUE(Near(dpi, copy ? c.dpi : c.made)) << dpi.width() << " x " << dpi.height();
        // A written JPEG's EXIF says the same as its JFIF header.
        if (target != Format::Jpeg || copy) continue;
        auto image = Exiv2::ImageFactory::open(output.toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        if (exif.empty()) continue;  // none from a bitmap
        const auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
        const auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
        ASSERT_TRUE(x != exif.end() && y != exif.end());
        EXPECT_NEAR(x->toFloat(), c.made.width(), 0.01);
        EXPECT_NEAR(y->toFloat(), c.made.height(), 0.01);
      }
    }
  }
}

// Types that state a resolution only in their EXIF give it to the outputs, whether or not the run
// carries the EXIF.
TEST(ResolutionRender, AResolutionStatedInTheExifAloneReachesEveryOutput) {
  QTemporaryDir dir;
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  imaging::PhotoMeta camera = testing::CameraPhotoMeta();  // 72 dots per inch
  camera.orientation = 1;
  for (const bool keep : {true, false}) {
    imaging::PhotoPolicy policy;
    policy.keepMetadata = keep;
    for (const char* name : {"x.webp", "x.avif"}) {
      const QString source = dir.filePath(QLatin1String(name));
      ASSERT_EQ(
          imaging::Save(image, source, imaging::EncoderMime(imaging::FormatOfName(source)), nullptr, camera),
          imaging::SaveStatus::Ok);
      const imaging::RunContext run(policy);
      for (const Format target : {Format::Jpeg, Format::Png}) {
        const QString output = source + imaging::OutputExtension(*imaging::TypeOf(target));
        ASSERT_TRUE(jobs::ConvertPicture(run, source, output, target, true));
        EXPECT_TRUE(Near(ReadDpi(output), {72, 72})) << output.toStdString() << (keep ? "" : ", stripped");
      }
    }
  }
}

// A camera's JPEG has no JFIF header: its resolution is in its EXIF alone, and stays the
// picture's where the EXIF does not go (a bitmap, a run that strips the metadata).
TEST(ResolutionRender, AResolutionInTheExifAloneIsKeptWhereTheExifIsNot) {
  QTemporaryDir dir;
  const QString source = Written(dir, "camera.jpg", {72, 72}, 1);
  ASSERT_FALSE(source.isEmpty());
  QByteArray jpeg = testing::ReadBytes(source);
  ASSERT_EQ(uchar(jpeg[3]), 0xE0);
  jpeg.remove(2, 2 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5])));
  ASSERT_TRUE(testing::WriteBytes(source, jpeg));
  {
    auto image = Exiv2::ImageFactory::open(source.toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.XResolution"] = Exiv2::URational(350, 1);
    image->exifData()["Exif.Image.YResolution"] = Exiv2::URational(175, 1);
    image->exifData()["Exif.Image.ResolutionUnit"] = uint16_t(2);
    image->writeMetadata();
  }
  for (const bool keep : {true, false}) {
    imaging::PhotoPolicy policy;
    policy.keepMetadata = keep;
    const imaging::RunContext run(policy);
    for (const Format target : {Format::Jpeg, Format::Png, Format::Tiff, Format::Bmp}) {
      const QString ext = imaging::OutputExtension(*imaging::TypeOf(target));
      const QString thumb = source + QStringLiteral(".t") + QString::number(keep) + ext;
      ASSERT_TRUE(ThumbPercentQuality(run, source, thumb, 50, 50, true));
      const QSizeF dpi = ReadDpi(thumb);
      EXPECT_TRUE(Near(dpi, {350, 175}))
          << thumb.toStdString() << ": " << dpi.width() << " x " << dpi.height();
    }
    if (keep) continue;  // the copy is the file (Qt reads no EXIF resolution)
    // A stripped copy states it in a JFIF header, its coded pixels untouched.
    const QString copy = source + QStringLiteral(".copy.jpg");
    ASSERT_TRUE(jobs::ConvertPicture(run, source, copy, Format::Jpeg, true));
    EXPECT_TRUE(Near(ReadDpi(copy), {350, 175})) << copy.toStdString();
    EXPECT_TRUE(QImageReader(copy).read() == QImageReader(source).read());
  }
}

}  // namespace
}  // namespace vorlanta::render
