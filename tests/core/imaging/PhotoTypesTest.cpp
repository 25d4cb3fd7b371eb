// WebP, AVIF and HEIC: each reader measures from the header, decodes the first or primary picture,
// reports what the file carries, and refuses damaged and over-limit files cleanly; the WebP, AVIF
// and HEIC writers give back what they were given, within the codec's loss.
#include <avif/avif.h>
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QtEndian>

#include "TestPictures.h"
#include "formats/PictureTypes.h"
#include "formats/avif/AvifCodec.h"
#include "formats/heif/HeifBoxes.h"
#include "imaging/Carried.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"
#include "picture/Picture.h"
#include "support/AvifFiles.h"
#include "support/HeifGrid.h"
#include "support/OrientedPictures.h"
#include "support/PhotoMetadata.h"
#include "support/PhotoTypes.h"

namespace vorlanta::imaging {
namespace {

using testing::MakeAnimatedWebp;
using testing::MakeHeif;

QByteArray MakeWebp(const QImage& image) { return Encode(image, QStringLiteral("image/webp")); }
QByteArray MakeAvif(const QImage& image) { return Encode(image, QStringLiteral("image/avif")); }
QByteArray MakeHeic(const QImage& image) { return MakeHeif(image, heif_compression_HEVC); }
QByteArray WriteHeic(const QImage& image) { return Encode(image, QStringLiteral("image/heic")); }

struct Kind {
  Format format;
  const char* name;
  QByteArray (*make)(const QImage&);
};
const Kind kKinds[] = {
    {Format::Webp, "webp", MakeWebp},
    {Format::Avif, "avif", MakeAvif},
    {Format::Heic, "heic", MakeHeic},
    {Format::Heic, "heic, our writer", WriteHeic},
};

QImage Solid(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Every "ispe" box (the picture's, and a grid's tiles') claiming width x height.
QByteArray WithIspe(QByteArray bytes, quint32 width, quint32 height) {
  for (qsizetype at = bytes.indexOf("ispe"); at >= 0; at = bytes.indexOf("ispe", at + 4)) {
    qToBigEndian(width, bytes.data() + at + 8);
    qToBigEndian(height, bytes.data() + at + 12);
  }
  return bytes.contains("ispe") ? bytes : QByteArray();
}

TEST(PhotoTypes, EachReaderDecodesWhatWasWritten) {
  const QImage ramp = test::Ramp(37, 23);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const QByteArray bytes = kind.make(ramp);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(SniffFormat(bytes), kind.format);
    const Source source = Source::FromMemory(bytes);
    ASSERT_TRUE(source.IsReadable());
    EXPECT_EQ(source.Kind(), kind.format);
    EXPECT_EQ(source.Size(), QSize(37, 23));
    const Picture picture = source.Decode();
    ASSERT_EQ(picture.Pixels().size(), QSize(37, 23));
    EXPECT_EQ(picture.Pixels().format(), QImage::Format_RGB32);
    // RGB32 wants its unused byte at 0xFF; QImage::pixel() would hide another value.
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(y))[x] >> 24, 0xFFu)
            << x << "," << y;
    EXPECT_LT(test::RmsDifference(picture.Pixels(), ramp), 8.0);
    EXPECT_EQ(Thumbnail(source, QSize(11, 7)).size(), QSize(11, 7));
  }
}

TEST(PhotoTypes, WritersKeepTransparencyAndRefuseWhatTheFormatCannotHold) {
  const QImage picture = test::RampWithTransparency(40, 24);
  for (const char* mime : {"image/webp", "image/avif", "image/heic"}) {
    SCOPED_TRACE(mime);
    const QImage decoded = Source::FromMemory(Encode(picture, QLatin1String(mime))).Decode().Pixels();
    ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixelColor(20, 8).alpha(), 0);          // the transparent square
    EXPECT_EQ(decoded.pixelColor(2, 2).alpha(), 255);         // opaque ramp
    EXPECT_NEAR(decoded.pixelColor(20, 21).alpha(), 128, 3);  // the half-transparent band
  }
  EXPECT_TRUE(Encode(Solid({16384, 1}, qRgb(1, 2, 3)), QStringLiteral("image/webp")).isEmpty());
}

TEST(PhotoTypes, CarriedProfileAndMetadataAreWrittenAndRead) {
  testing::CameraMeta camera;
  camera.orientation = 1;
  PhotoMeta meta = testing::CameraPhotoMeta(camera);
  meta.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
  ASSERT_FALSE(meta.icc.isEmpty());
  const QImage ramp = test::Ramp(16, 8);
  const std::pair<const char*, QByteArray> files[] = {
      {"webp", Encode(ramp, QStringLiteral("image/webp"), meta)},
      {"avif", Encode(ramp, QStringLiteral("image/avif"), meta)},
      {"heic", MakeHeif({{ramp, 1, meta}}, heif_compression_HEVC)},
      {"heic, our writer", Encode(ramp, QStringLiteral("image/heic"), meta)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Source source = Source::FromMemory(bytes);
    ASSERT_TRUE(source.IsReadable());
    const PhotoMeta read = source.Meta();
    EXPECT_EQ(read.icc, meta.icc);
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(read.exif.constData()),
                              uint32_t(read.exif.size()));
    EXPECT_EQ(testing::FoundIn(exif).model, QLatin1String(testing::kModel));
    EXPECT_TRUE(read.xmp.contains("Rating")) << read.xmp.constData();
    EXPECT_EQ(source.Decode().Size(), QSize(16, 8));
  }
  {
    // The pixels stay the values of the profile's space: the profile changes nothing of the coding.
    const QImage larger = test::Ramp(37, 23);
    const QImage plain = Source::FromMemory(WriteHeic(larger)).Decode().Pixels();
    const QImage profiled =
        Source::FromMemory(Encode(larger, QStringLiteral("image/heic"), meta)).Decode().Pixels();
    ASSERT_EQ(profiled.size(), larger.size());
    EXPECT_LT(test::RmsDifference(profiled, plain), 1.0);
  }
  // The IPTC keyword of the WebP, AVIF and HEIC outputs lies in their XMP.
  for (const char* mime : {"image/webp", "image/avif", "image/heic"})
    EXPECT_TRUE(
        Source::FromMemory(Encode(ramp, QLatin1String(mime), meta)).Meta().xmp.contains(testing::kKeyword))
        << mime;
  EXPECT_TRUE(Source::FromMemory(MakeWebp(ramp)).Meta().IsEmpty());
  EXPECT_TRUE(Source::FromMemory(WriteHeic(ramp)).Meta().IsEmpty());
}

TEST(PhotoTypes, AnimationGivesItsFirstFrameAndASetOfPicturesItsPrimaryOne) {
  const QByteArray animation =
      MakeAnimatedWebp({Solid({16, 8}, qRgb(255, 0, 0)), Solid({16, 8}, qRgb(0, 0, 255))});
  const QByteArray several =
      MakeHeif({{Solid({16, 8}, qRgb(255, 0, 0)), 1, {}}, {Solid({24, 12}, qRgb(0, 0, 255)), 1, {}}},
               heif_compression_HEVC, 1);
  const std::tuple<const char*, QByteArray, QSize, QRgb> cases[] = {
      {"animated webp", animation, {16, 8}, qRgb(255, 0, 0)},
      {"heic, second primary", several, {24, 12}, qRgb(0, 0, 255)},
  };
  for (const auto& [name, bytes, size, colour] : cases) {
    SCOPED_TRACE(name);
    const Source source = Source::FromMemory(bytes);
    EXPECT_EQ(source.Size(), size);
    const QImage decoded = source.Decode().Pixels();
    ASSERT_EQ(decoded.size(), size);
    for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
      const QColor c = decoded.pixelColor(p);
      EXPECT_NEAR(c.red(), qRed(colour), 6);
      EXPECT_NEAR(c.blue(), qBlue(colour), 6);
    }
  }
}

// The file decodes to seen, turned as it says, and to stored when the stored orientation is asked.
void ExpectTurnedAndStored(const QByteArray& bytes, const QImage& seen, const QImage& stored,
                           double tolerance) {
  const Picture turned = Source::FromMemory(bytes).Decode();
  ASSERT_EQ(turned.Pixels().size(), seen.size());
  EXPECT_LT(test::RmsDifference(turned.Pixels(), seen), tolerance);
  PhotoPolicy literal;
  literal.applyOrientation = false;
  const Picture asStored = Source::FromMemory(bytes, RunContext(literal)).Decode();
  ASSERT_EQ(asStored.Pixels().size(), stored.size());
  EXPECT_LT(test::RmsDifference(asStored.Pixels(), stored), tolerance);
}

TEST(PhotoTypes, HeifRotationAndMirrorTurnAsTheyMeanUnlessTheStoredOrientationIsAsked) {
  // The turn of each EXIF orientation written as irot and imir by libheif, into HEIC and AVIF.
  const QImage seen = testing::SeenRamp({24, 16});
  for (const auto compression : {heif_compression_HEVC, heif_compression_AV1}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE((compression == heif_compression_AV1 ? "avif " : "heic ") + std::to_string(orientation));
      const QImage stored = testing::StoredFor(seen, orientation);
      const QByteArray bytes = MakeHeif(stored, compression, orientation);
      ASSERT_EQ(SniffFormat(bytes), compression == heif_compression_AV1 ? Format::Avif : Format::Heic);
      ExpectTurnedAndStored(bytes, seen, stored, 10.0);
    }
  }
}

// libheif 1.15 writes the turned size into the 'ispe' of a picture with a quarter turn, in one
// coded image or in the grid it wraps odd sides in; its coded data says the stored size.
TEST(PhotoTypes, HeifWhoseIspeHoldsTheTurnedSizeIsReadAsItsViewersShowIt) {
  for (const auto compression : {heif_compression_HEVC, heif_compression_AV1}) {
    for (const QSize seenSize : {QSize(24, 16), QSize(25, 17)}) {
      const QImage seen = testing::SeenRamp(seenSize);
      for (int orientation = 5; orientation <= 8; ++orientation) {
        SCOPED_TRACE((compression == heif_compression_AV1 ? "avif " : "heic ") +
                     std::to_string(seenSize.width()) + " " + std::to_string(orientation));
        const QImage stored = testing::StoredFor(seen, orientation);
        const QByteArray bytes = MakeHeif({{stored, orientation, {}, false, true}}, compression);
        ASSERT_FALSE(bytes.isEmpty());
        const Source source = Source::FromMemory(bytes);
        ASSERT_TRUE(source.IsReadable());
        EXPECT_EQ(source.Size(), seen.size());
        ExpectTurnedAndStored(bytes, seen, stored, 10.0);
      }
    }
  }
}

// The writers carry an orientation as irot and imir, with the stored size in the 'ispe' (which
// libheif 1.15 turns), for even sides and for odd ones (which libheif wraps in a grid).
TEST(PhotoTypes, HeicAndAvifWritersCarryTheTurn) {
  for (const char* mime : {"image/avif", "image/heic"}) {
    for (const QSize seenSize : {QSize(24, 16), QSize(25, 17)}) {
      const QImage seen = testing::SeenRamp(seenSize);
      for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(std::string(mime) + " " + std::to_string(seenSize.width()) + " " +
                     std::to_string(orientation));
        const QImage stored = testing::StoredFor(seen, orientation);
        PhotoMeta carried;
        carried.orientation = orientation;
        const QByteArray bytes = Encode(stored, QLatin1String(mime), carried);
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
        ASSERT_TRUE(primary);
        EXPECT_EQ(primary->ispe, stored.size());
        ExpectTurnedAndStored(bytes, seen, stored, 12.0);
      }
    }
  }
}

// A photograph's coded data may lie past the beginning that holds its header (16 MB at most), where
// libheif refuses to read the header, and libavif does for a tile without a sequence header in its
// configuration: it is measured from the meta box.
TEST(PhotoTypes, HeifWhoseDataLiesFarPastItsHeaderIsMeasured) {
  const QImage tile = test::Ramp(64, 64);
  for (const auto compression : {heif_compression_HEVC, heif_compression_AV1}) {
    SCOPED_TRACE(compression == heif_compression_AV1 ? "avif" : "heic");
    const QByteArray bytes = testing::MakeHeifGrid(tile, compression, 2, 2, QSize(), 20 << 20);
    ASSERT_FALSE(bytes.isEmpty());
    const Source source = Source::FromMemory(bytes);
    ASSERT_TRUE(source.IsReadable());
    EXPECT_EQ(source.Size(), QSize(128, 128));
    const Picture picture = source.Decode();
    ASSERT_EQ(picture.Pixels().size(), QSize(128, 128));
    EXPECT_LT(test::RmsDifference(picture.Pixels().copy(64, 64, 64, 64), tile), 8.0);
  }
}

TEST(PhotoTypes, HeicWithACropIsCroppedAndTurnedByLibheif) {
  const QImage seen = testing::SeenRamp({17, 9});
  const QImage stored = testing::StoredFor(seen, 6);
  const QByteArray bytes = MakeHeif({{stored, 6, {}, true}}, heif_compression_HEVC);
  ASSERT_TRUE(bytes.contains("clap"));
  for (const bool apply : {true, false}) {
    PhotoPolicy policy;
    policy.applyOrientation = apply;
    const Picture decoded = Source::FromMemory(bytes, RunContext(policy)).Decode();
    ASSERT_EQ(decoded.Pixels().size(), seen.size()) << apply;
    EXPECT_LT(test::RmsDifference(decoded.Pixels(), seen), 10.0) << apply;
  }
}

TEST(PhotoTypes, HeicOutputOfATurnedPictureIsNotTurnedAgain) {
  // The camera's EXIF repeats the rotation as orientation 6.
  testing::CameraMeta camera;
  camera.pixels = QSize(32, 16);
  const QByteArray bytes =
      MakeHeif({{test::Ramp(32, 16), 6, testing::CameraPhotoMeta(camera)}}, heif_compression_HEVC);
  const Source source = Source::FromMemory(bytes);
  ASSERT_EQ(source.Size(), QSize(16, 32));
  const PhotoMeta carried = CarriedInto(source.Meta(), source.Size(), *TypeOf(Format::Jpeg), PhotoPolicy());
  Exiv2::ExifData data;
  Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(carried.exif.constData()),
                            uint32_t(carried.exif.size()));
  const testing::FoundMeta found = testing::FoundIn(data);
  EXPECT_EQ(found.orientation, 1);
  EXPECT_EQ(found.pixels, QSize(16, 32));
  EXPECT_EQ(found.model, QLatin1String(testing::kModel));
}

TEST(PhotoTypes, WebpAndAvifAreTurnedAsTheirFilesSayUnlessTheStoredOrientationIsAsked) {
  const QImage seen = testing::SeenRamp({24, 16});
  std::vector<std::tuple<std::string, QByteArray, QImage>> cases;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const QImage stored = testing::StoredFor(seen, orientation);
    PhotoMeta meta;
    meta.exif = testing::OrientationBlock(orientation);
    cases.emplace_back("webp, EXIF orientation " + std::to_string(orientation),
                       Encode(stored, QStringLiteral("image/webp"), meta), stored);
  }
  // irot: a quarter turn anti-clockwise shows what orientation 8 shows.
  cases.emplace_back("avif, irot 1", testing::MakeAvif(testing::StoredFor(seen, 8), {1}),
                     testing::StoredFor(seen, 8));
  for (const auto& [name, bytes, stored] : cases) {
    SCOPED_TRACE(name);
    ExpectTurnedAndStored(bytes, seen, stored, 8.0);
  }
}

TEST(PhotoTypes, DamagedFilesFailCleanly) {
  const QImage ramp = test::Ramp(64, 48);
  for (const Kind& kind : kKinds) {
    const QByteArray bytes = kind.make(ramp);
    QByteArray garbage = bytes;
    for (qsizetype i = garbage.size() / 3; i < garbage.size(); i += 7) garbage[i] = char(garbage[i] ^ 0x5A);
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut to a half", bytes.left(bytes.size() / 2)},
        {"cut before its end", bytes.left(bytes.size() - 10)},
        {"header alone", bytes.left(40)},
    };
    for (const auto& [what, damaged] : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + what);
      const Source source = Source::FromMemory(damaged);
      EXPECT_TRUE(source.Decode().IsNull());
      EXPECT_TRUE(Thumbnail(source, QSize(8, 6)).isNull());
    }
    // Garbage in the coded data may still decode to something; never to another size.
    const Picture decoded = Source::FromMemory(garbage).Decode();
    if (!decoded.IsNull()) EXPECT_EQ(decoded.Pixels().size(), QSize(64, 48)) << kind.name;
  }
}

TEST(PhotoTypes, HeaderOverTheLimitIsRefusedBeforeDecoding) {
  // A WebP canvas of 16384 x 16384 and nothing behind it.
  QByteArray webp("RIFF\0\0\0\0WEBPVP8X\x0A\0\0\0\0\0\0\0\xFF\x3F\0\xFF\x3F\0", 30);
  qToLittleEndian(quint32(webp.size() - 8), webp.data() + 4);
  const QImage small = test::Ramp(16, 8);
  const std::pair<const char*, QByteArray> cases[] = {
      {"webp", webp},
      {"avif", WithIspe(MakeAvif(small), 15000, 15000)},
      {"heic", WithIspe(MakeHeic(small), 20000, 20000)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.isEmpty());
    const Source source = Source::FromMemory(bytes);
    EXPECT_FALSE(source.IsReadable());
    EXPECT_EQ(source.Cause(), Failure::TooLarge);
  }
}

}  // namespace
}  // namespace vorlanta::imaging
