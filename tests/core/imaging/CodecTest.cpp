// Every encoder writes its own format (checked by signature, not name) and reads back intact.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include "TestPictures.h"
#include "formats/PictureTypes.h"
#include "formats/jpeg/JpegCodec.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Picture.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

using test::MaxChannelDifference;
using test::Ramp;
using test::RampWithTransparency;
using test::RmsDifference;

// Each test writes a generated picture through Save or Encode, then checks both the raw bytes and
// the picture read back from them. The rows of kCodecs feed the parameterized Codec fixture, whose
// tests run once per format and take their strictness from the row. The CodecDetails tests then
// pin down single formats at byte level: bit depth, palette, compression and alpha. The last ones
// cover giving up under a stop and the exact match of MIME names.
struct CodecCase {
  const char* mime;
  Format kind;
  QByteArray signature;
  double maxRms;      // against the original
  bool keepsAlpha;    // transparent pixels stay transparent
  bool keepsPartial;  // and half-transparent ones half transparent
};

// A maxRms of exactly 0.0 doubles as the mark of a lossless format: the tests compare it with ==
// and then demand identical pixels. The explicit length on the TIFF signature is needed because a
// QByteArray built from a plain C string would end at the zero byte and check only three bytes.
const CodecCase kCodecs[] = {
    {"image/jpeg", Format::Jpeg, QByteArray("\xFF\xD8\xFF", 3), 6.0, false, false},
    {"image/png", Format::Png, QByteArray("\x89PNG\r\n\x1A\n", 8), 0.0, true, true},
    {"image/bmp", Format::Bmp, QByteArray("BM"), 0.0, true, true},
    {"image/gif", Format::Gif, QByteArray("GIF89a"), 6.0, true, false},
    {"image/tiff", Format::Tiff, QByteArray("II*\0", 4), 0.0, true, true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodecCase. Without it a failing case would be printed as raw bytes instead of its MIME name.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.mime; }

class Codec : public ::testing::TestWithParam<CodecCase> {
 protected:
  // The extension lies on purpose: the content decides the type.
  QString PathFor(const char* name) { return dir_.filePath(QString::fromLatin1(name) + ".pic"); }
  // GoogleTest builds a new fixture for each test and parameter, so formats never share a
  // directory, and the files go away with the fixture.
  QTemporaryDir dir_;
};

TEST_P(Codec, WritesItsFormatAndReadsBack) {
  const CodecCase& c = GetParam();
  // At 24 bits a row takes 61 * 3 = 183 bytes, which BMP pads to 184, so a reader or writer that
  // forgets the padding shears the picture.
  const QImage original = Ramp(61, 37);  // odd sizes catch row padding faults
  const QString path = PathFor("opaque");
  ASSERT_EQ(Save(original, path, QString::fromLatin1(c.mime)), SaveStatus::Ok);
  EXPECT_TRUE(testing::ReadBytes(path).startsWith(c.signature));
  const Source source = Source::FromFile(path);
  EXPECT_EQ(source.Kind(), c.kind);
  EXPECT_EQ(source.Size(), QSize(61, 37));
  const Picture back = Load(path);
  ASSERT_EQ(back.Size(), QSize(61, 37));
  EXPECT_LE(RmsDifference(back.Pixels(), original), c.maxRms);
  if (c.maxRms == 0.0) {
    EXPECT_EQ(MaxChannelDifference(back.Pixels(), original), 0);
  }
}

TEST_P(Codec, TransparencyIsKeptOrFlattenedOntoWhite) {
  const CodecCase& c = GetParam();
  const QImage original = RampWithTransparency(40, 40);
  const QString path = PathFor("alpha");
  ASSERT_EQ(Save(original, path, QString::fromLatin1(c.mime)), SaveStatus::Ok);
  const Picture back = Load(path);
  ASSERT_EQ(back.Size(), QSize(40, 40));
  // pixelColor gives the unpremultiplied colour in whatever layout Load chose, so the same checks
  // serve every format.
  const QRgb hole = back.Pixels().pixelColor(20, 15).rgba();  // inside the transparent square
  if (c.keepsAlpha) {
    EXPECT_EQ(qAlpha(hole), 0);
  } else {
    // Flattening must leave near white here, not black, which is what ignoring the alpha of a
    // cleared pixel could give. The limit is 245 rather than 255 because JPEG is lossy.
    EXPECT_EQ(qAlpha(hole), 255);
    EXPECT_GE(qRed(hole), 245);
    EXPECT_GE(qGreen(hole), 245);
    EXPECT_GE(qBlue(hole), 245);
  }
  const QRgb band = back.Pixels().pixelColor(5, 35).rgba();  // red at alpha 128
  // GIF has only full transparency or none, so its row sets keepsAlpha but not keepsPartial, and
  // what becomes of the half-transparent band is left open.
  if (c.keepsPartial) {
    EXPECT_NEAR(qAlpha(band), 128, 1);
    EXPECT_GE(qRed(band), 250);
    EXPECT_LE(qGreen(band), 3);
  }
  // Opaque parts survive in every format.
  const QRgb solid = back.Pixels().pixel(5, 5);
  EXPECT_EQ(qAlpha(solid), 255);
  EXPECT_NEAR(qRed(solid), qRed(original.pixel(5, 5)), 12);
}

TEST_P(Codec, TinyAndThinPictures) {
  const CodecCase& c = GetParam();
  // All of these are smaller than JPEG's 8 by 8 block, so the encoder has to fill out a partial
  // block and the decoder has to crop it again.
  for (QSize size : {QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(3, 2)}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    const QString path = PathFor("tiny");
    ASSERT_EQ(Save(image, path, QString::fromLatin1(c.mime)), SaveStatus::Ok)
        << size.width() << "x" << size.height();
    const Picture back = Load(path);
    ASSERT_EQ(back.Size(), size);
    EXPECT_LE(MaxChannelDifference(back.Pixels(), image), c.maxRms == 0.0 ? 0 : 12);
  }
}

// substr(6) drops "image/", so "image/png" becomes the test name suffix "png". The slash has to go
// because GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(AllEncoders, Codec, ::testing::ValuesIn(kCodecs),
                         [](const auto& info) { return std::string(info.param.mime).substr(6); });

TEST(CodecDetails, BmpIs24BitUnlessTransparent) {
  QTemporaryDir dir;
  // The second case has an alpha channel but only opaque pixels and must still come out at 24
  // bits: the pixels decide the depth, not the QImage format.
  const struct {
    QImage image;
    int bits;
  } cases[] = {{Ramp(7, 5), 24},
               {Ramp(7, 5).convertToFormat(QImage::Format_ARGB32), 24},
               {RampWithTransparency(8, 8), 32}};
  for (const auto& c : cases) {
    const QString path = dir.filePath("x.bmp");
    ASSERT_EQ(Save(c.image, path, "image/bmp"), SaveStatus::Ok);
    const QByteArray bytes = testing::ReadBytes(path);
    ASSERT_GT(bytes.size(), 30);
    // The bit count lies 14 bytes into the info header, which follows the 14-byte file header: 14
    // + 14 = 28.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), c.bits);
  }
}

// The colour is stored unpremultiplied, under no opacity too, with the alpha byte beside it.
TEST(CodecDetails, BmpWithAlphaStoresPlainColourUnderAnyAlpha) {
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(200, 100, 50, 0));
  image.setPixel(1, 0, qRgba(200, 100, 50, 128));
  image.setPixel(2, 0, qRgba(10, 20, 30, 255));
  QTemporaryDir dir;
  const QString path = dir.filePath("x.bmp");
  for (const QImage& input : {image}) {
    ASSERT_EQ(Save(input, path, "image/bmp"), SaveStatus::Ok);
    const QByteArray bytes = testing::ReadBytes(path);
    // The 32-bit value at offset 10 says where the pixel data starts. With a single row the
    // bottom-up order of BMP does not matter, and 3 pixels of 4 bytes need no padding.
    const uchar* row = reinterpret_cast<const uchar*>(bytes.constData()) +
                       qFromLittleEndian<quint32>(bytes.constData() + 10);
    const int want[3][4] = {{50, 100, 200, 0}, {50, 100, 200, 128}, {30, 20, 10, 255}};  // B, G, R, A
    for (int x = 0; x < 3; ++x)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(row[4 * x + i], want[x][i]) << x << " byte " << i;
    const QImage back = Load(path).Pixels();
    // The first pixel can match only if the loaded picture is not premultiplied, as multiplying by
    // alpha 0 would have lost its 200, 100, 50.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back.pixel(x, 0), image.pixel(x, 0)) << x;
  }
}

TEST(CodecDetails, OpaquePicturesAreStoredWithoutAlpha) {
  // A canvas has an alpha channel even when everything on it is opaque.
  QImage canvas = NewBitmap({6, 4});
  canvas.fill(qRgb(10, 20, 30));
  QTemporaryDir dir;
  for (const char* mime : {"image/png", "image/tiff"}) {
    const QString path = dir.filePath("x");
    ASSERT_EQ(Save(canvas, path, mime), SaveStatus::Ok);
    const QImage back = Load(path).Pixels();
    // hasAlphaChannel looks at the format of the loaded image, not its pixels, so this shows that
    // the file itself declared no alpha.
    EXPECT_FALSE(back.hasAlphaChannel()) << mime;
    EXPECT_EQ(back.pixel(3, 2), qRgb(10, 20, 30)) << mime;
  }
}

TEST(CodecDetails, TiffIsLzwWithDifferencing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x.tif");
  ASSERT_EQ(Save(Ramp(300, 200), path, "image/tiff"), SaveStatus::Ok);
  const QByteArray b = testing::ReadBytes(path);
  ASSERT_TRUE(b.startsWith(QByteArray("II*\0", 4)));
  // Bytes 4 to 7 of the header hold the offset of the first directory, which is a 16-bit entry
  // count followed by entries of 12 bytes.
  const quint32 ifd = qFromLittleEndian<quint32>(b.constData() + 4);
  const quint16 count = qFromLittleEndian<quint16>(b.constData() + ifd);
  // Starting values stand for a missing tag: -1 is no valid compression, and 1 is TIFF's default
  // predictor, no differencing. Either one fails the checks below.
  int compression = -1, predictor = 1;
  for (int i = 0; i < count; ++i) {
    // An entry holds the tag in 2 bytes, the type in 2, the count in 4 and then the value, so a
    // short value is read at entry + 8.
    const char* entry = b.constData() + ifd + 2 + 12 * i;
    const quint16 tag = qFromLittleEndian<quint16>(entry);
    if (tag == 259) compression = qFromLittleEndian<quint16>(entry + 8);
    if (tag == 317) predictor = qFromLittleEndian<quint16>(entry + 8);
  }
  EXPECT_EQ(compression, 5);               // LZW
  EXPECT_EQ(predictor, 2);                 // horizontal differencing
  EXPECT_LT(b.size(), 300 * 200 * 3 / 4);  // a smooth picture shrinks to a fraction
}

// Up to 256 colours, the transparent one included, a GIF keeps every pixel exactly: no palette
// of near colours, no dither. More colours are quantized.
TEST(CodecDetails, GifKeepsPicturesOfAtMost256ColoursExactly) {
  auto grid = [](int colours, bool transparent) {
    QImage image(32, 24, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // The 32 * 24 = 768 pixels run through the indices in turn, so with 256 colours each one
        // appears three times.
        const int i = (x + y * image.width()) % colours;
        // i % 7 and i / 7 together identify i, so no two indices share a colour: 255 gives (103,
        // 137, 204). Neighbours differ by a step or two, so merging near colours would show up as
        // a difference.
        image.setPixel(
            x, y, transparent && i == 0 ? qRgba(0, 0, 0, 0) : qRgb(100 + i % 7, 101 + i / 7, 204 - i % 3));
      }
    return image;
  };
  const struct {
    const char* name;
    QImage image;
  } cases[] = {{"one flat colour", grid(1, false)},
               {"two colours", grid(2, false)},
               {"64 colours", grid(64, false)},
               {"256 colours", grid(256, false)},
               {"255 colours and transparency", grid(256, true)}};
  QTemporaryDir dir;
  const QString path = dir.filePath("x.gif");
  for (const auto& c : cases) {
    ASSERT_EQ(Save(c.image, path, "image/gif"), SaveStatus::Ok) << c.name;
    const Picture back = Load(path);
    ASSERT_EQ(back.Size(), c.image.size()) << c.name;
    EXPECT_EQ(MaxChannelDifference(back.Pixels(), c.image), 0) << c.name;
  }
}

TEST(CodecDetails, GifPaletteIsAPowerOfTwoAndSmallPicturesStaySmall) {
  QTemporaryDir dir;
  QImage twoColours(9, 9, QImage::Format_RGB32);
  twoColours.fill(qRgb(255, 0, 0));
  for (int i = 0; i < 9; ++i) twoColours.setPixel(i, i, qRgb(0, 0, 255));
  const QString path = dir.filePath("x.gif");
  ASSERT_EQ(Save(twoColours, path, "image/gif"), SaveStatus::Ok);
  const QByteArray b = testing::ReadBytes(path);
  ASSERT_GT(b.size(), 13);
  // Byte 10 follows the 6-byte signature and the 2-byte width and height. Its low three bits n
  // mean a table of 2 << n entries, so n = 0 is 2 colours and n = 3 is 16.
  const uchar packed = uchar(b[10]);
  EXPECT_TRUE(packed & 0x80);        // global colour table present
  EXPECT_LE(2 << (packed & 7), 16);  // a handful of entries, 2^n of them
  const Picture back = Load(path);
  EXPECT_EQ(MaxChannelDifference(back.Pixels(), twoColours), 0);
}

// Under a stop every encoder gives up (nothing to write) and so does the JPEG decoder; outside
// one they work as ever.
TEST(CodecDetails, EncodersAndTheJpegDecoderGiveUpForAStop) {
  const QImage picture = Ramp(300, 200);
  const QByteArray jpeg = Encode(picture, QStringLiteral("image/jpeg"));
  ASSERT_FALSE(jpeg.isEmpty());
  for (const Format format :
       {Format::Jpeg, Format::Png, Format::Bmp, Format::Gif, Format::Tiff, Format::Webp, Format::Avif}) {
    const PictureType* type = TypeOf(format);
    // A new stop for each format keeps one encoder's giving up from counting for the next.
    const Stop stop([] { return true; });
    EXPECT_TRUE(Encode(picture, type, {}, EncoderOptions(), stop).isEmpty()) << type->name;
    EXPECT_TRUE(stop.GaveUp()) << type->name;
    // The counterpart with a stop that never fires shows that the empty result above came from the
    // stop and not from a missing encoder.
    EXPECT_FALSE(Encode(picture, type, {}, EncoderOptions(), Stop([] { return false; })).isEmpty())
        << type->name;
  }
  // The decoder asks the stop it is handed; a source hands it the stop of its run, and so does a
  // thumbnail's resampling.
  EXPECT_TRUE(DecodeJpeg(jpeg, 8, false, Stop([] { return true; })).isNull());
  EXPECT_FALSE(DecodeJpeg(jpeg, 8, false, Stop([] { return false; })).isNull());
  RunContext run;
  run.stop = Stop([] { return true; });
  EXPECT_TRUE(Source::FromMemory(jpeg, run).Decode().IsNull());
  // Giving up inside the source has to be visible through the caller's own run.stop, since that is
  // how a caller can tell a stopped run from a bad file.
  EXPECT_TRUE(run.stop.GaveUp());
  // Decoded without the run, so the picture is whole and the stop below can act on the resampling
  // alone.
  const Picture decoded = Source::FromMemory(jpeg).Decode();
  ASSERT_FALSE(decoded.IsNull());
  EXPECT_TRUE(Thumbnail(decoded, QSize(30, 20), run.stop).isNull());
  EXPECT_FALSE(Thumbnail(decoded, QSize(30, 20)).isNull());
}

TEST(CodecDetails, EncoderLookupIsExact) {
  for (const char* mime : {"image/jpeg", "image/png", "image/gif", "image/bmp", "image/tiff"})
    EXPECT_TRUE(HasEncoder(QString::fromLatin1(mime))) << mime;
  for (const char* mime : {"image/JPEG", "image/jpg", "image/tif", "", "image/png "})
    EXPECT_FALSE(HasEncoder(QString::fromLatin1(mime))) << mime;
  QTemporaryDir dir;
  EXPECT_EQ(Save(Ramp(4, 4), dir.filePath("x.jpg"), "image/jpg"), SaveStatus::NoEncoder);
  // A refused save must leave nothing behind, not even an empty file.
  EXPECT_FALSE(QFile::exists(dir.filePath("x.jpg")));
}

}  // namespace
}  // namespace vorlanta::imaging
