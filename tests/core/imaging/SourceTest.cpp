// Reading pictures: reduced JPEG decodes, refusal of damaged and oversized files, null pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TestPictures.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"

extern "C" {
#include <jpeglib.h>
}

namespace vorlanta::imaging {
namespace {

using test::CmykJpeg;
using test::Encoded;

// For 801 x 601 the possible results are 801 x 601, 401 x 301, 201 x 151 and 101 x 76: sides are
// halved up to three times and rounded up, since 801 / 8 = 100.125 still fills 101 columns. Both
// sides must reach the asked size, so a height of 152 passes over 201 x 151 although a width of 1
// would allow any. No size asked, or one beyond the picture, gives the full decode; nothing is
// enlarged.
TEST(ReducedJpegDecode, TakesTheLargestReductionThatKeepsTheAskedSize) {
  const Source source = Source::FromMemory(Encoded(test::Ramp(801, 601), "image/jpeg"));
  ASSERT_TRUE(source.IsReadable());
  const struct {
    QSize atLeast, pixels;
  } cases[] = {
      {QSize(), {801, 601}},  {{100, 75}, {101, 76}},   {{101, 76}, {101, 76}}, {{102, 10}, {201, 151}},
      {{1, 152}, {401, 301}}, {{401, 301}, {401, 301}}, {{402, 1}, {801, 601}}, {{5000, 5000}, {801, 601}},
  };
  for (const auto& c : cases) {
    const Picture picture = source.Decode(c.atLeast);
    EXPECT_EQ(picture.Pixels().size(), c.pixels) << c.atLeast.width() << "x" << c.atLeast.height();
    EXPECT_EQ(picture.Size(), QSize(801, 601));  // always the stored size
  }
  // The reduced pixels still show the picture: the ramp runs from dark to bright red.
  const QImage eighth = source.Decode({100, 75}).Pixels();
  // Column 2 of the eighth stands for stored columns 16 to 23, where red is 5 to 7; column 98
  // stands for 784 to 791, where it is about 250. The limits leave room for JPEG loss but would
  // catch a mirrored, cropped or shifted picture.
  EXPECT_LT(qRed(eighth.pixel(2, 40)), 20);
  EXPECT_GT(qRed(eighth.pixel(98, 40)), 235);
}

// Of the scales that leave it twice to do, the smallest of 1/8, 2/8, 4/8 and 8/8: the others have
// no fast code in the decoder.
TEST(ReducedJpegDecode, ForQualityTakesTheSmallestFastEighthThatLeavesTheDrawTwiceToDo) {
  const Source jpeg = Source::FromMemory(Encoded(test::Ramp(800, 600), "image/jpeg"));
  const Source png = Source::FromMemory(Encoded(test::Ramp(800, 600), "image/png"));
  // The rule can be followed by the width: 101 drawn needs 202 pixels, 2/8 gives only 200, 3/8
  // would give 300 but is passed over, so 4/8 with 400 is taken. At 201 the need is 402, just more
  // than 4/8 offers, and the full decode follows. A drawn size of zero and a PNG also get all the
  // pixels.
  const struct {
    const Source& source;
    QSizeF drawn;
    QSize pixels;
  } cases[] = {
      {jpeg, {100, 75}, {200, 150}},   // 2/8 leaves exactly 2x
      {jpeg, {101, 75}, {400, 300}},   // 2/8 would leave less than 2x, 3/8 is slower than 4/8
      {jpeg, {25, 18.75}, {100, 75}},  // 1/8 is the most libjpeg offers
      {jpeg, {200, 150}, {400, 300}},  // 4/8 leaves exactly 2x
      {jpeg, {201, 150}, {800, 600}},  // 5/8 and up are slower than the full decode
      {jpeg, {350, 262.5}, {800, 600}}, {jpeg, {401, 300}, {800, 600}},
      {jpeg, {0, 0}, {800, 600}},       {png, {10, 10}, {800, 600}},
  };
  for (const auto& c : cases) {
    const Picture picture = c.source.DecodeForQuality(c.drawn);
    EXPECT_EQ(picture.Pixels().size(), c.pixels) << c.drawn.width() << "x" << c.drawn.height();
    EXPECT_EQ(picture.Size(), QSize(800, 600));
  }
}

// 803 x 611 is no multiple of the 8 pixel blocks, so the last blocks are only partly filled. The
// regions cover an unaligned start, the whole picture, a single column, the bottom right corner
// ending exactly at 803 x 611, and a start on a block boundary.
TEST(JpegRegionDecode, GivesThePixelsOfTheFullDecodeAndFailsOnACutFile) {
  const QByteArray bytes = Encoded(test::Ramp(803, 611), "image/jpeg");
  const Source source = Source::FromMemory(bytes);
  const QImage full = source.Decode().Pixels();
  for (QRect region : {QRect(10, 20, 763, 551), QRect(0, 0, 803, 611), QRect(17, 5, 1, 600),
                       QRect(790, 600, 13, 11), QRect(32, 48, 64, 64)}) {
    const Picture part = source.DecodeRegion(region);
    ASSERT_EQ(part.Size(), region.size());
    ASSERT_EQ(part.Pixels().size(), region.size());
    // The chroma upsampling may see the cut as an edge in the column next to it.
    EXPECT_LE(test::RmsDifference(part.Pixels(), full.copy(region)), 0.5) << region.x() << "," << region.y();
  }
  // Columns 800 to 803 are asked for, but the last one is 802. A region that sticks out by a
  // single column is refused, not clipped to what exists.
  EXPECT_TRUE(source.DecodeRegion(QRect(800, 0, 4, 10)).IsNull());  // beyond the picture
  // Damage below the region is found all the same: the job's rule for damaged files holds.
  const Source cut = Source::FromMemory(bytes.left(bytes.size() * 3 / 4));
  // The first 50 of 611 rows do not need the lost last quarter of the file, so a decoder that
  // stopped below the region would wrongly succeed here.
  EXPECT_TRUE(cut.DecodeRegion(QRect(0, 0, 100, 50)).IsNull());
}

// The grey file is written by Qt's own writer from an 8 bit grey image and not through Encoded, so
// the test does not depend on how Save treats grey pictures.
TEST(ReducedJpegDecode, GreyscaleJpegComesOutGrey) {
  QImage grey(64, 32, QImage::Format_Grayscale8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) grey.scanLine(y)[x] = uchar(x * 4);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(grey));
  const Picture picture = Source::FromMemory(bytes).Decode({16, 8});
  ASSERT_EQ(picture.Pixels().size(), QSize(16, 8));
  const QRgb p = picture.Pixels().pixel(10, 4);
  EXPECT_EQ(qRed(p), qGreen(p));
  EXPECT_EQ(qGreen(p), qBlue(p));
  // Going from 64 to 16 columns, column 10 averages stored columns 40 to 43, whose values 160,
  // 164, 168 and 172 have the mean 166, which is 10 * 16 + 6.
  EXPECT_NEAR(qRed(p), 10 * 16 + 6, 8);
}

TEST(ReducedJpegDecode, CmykJpegComesOutInRgb) {
  const struct {
    // With inverted values each colour is ink times black over 255: 255 * 128 / 255 = 128 for the
    // grey case, and an ink of 0 gives 0 whatever the black. Reading the values as not inverted
    // would fail all three cases.
    uchar cmyk[4];  // inverted: 255 is no ink
    QRgb rgb;
  } cases[] = {{{255, 0, 0, 255}, qRgb(255, 0, 0)},
               {{0, 255, 255, 255}, qRgb(0, 255, 255)},
               {{255, 255, 255, 128}, qRgb(128, 128, 128)}};
  for (const auto& c : cases) {
    const Source source = Source::FromMemory(CmykJpeg(c.cmyk, 32, 16));
    ASSERT_EQ(source.Size(), QSize(32, 16));
    // The full decode and a reduced one may take different ways to RGB, so both are compared. The
    // expected flat picture is made in whatever size came back, because MaxChannelDifference
    // answers 255 for unequal sizes.
    for (QSize atLeast : {QSize(), QSize(4, 2)}) {
      const QImage pixels = source.Decode(atLeast).Pixels();
      ASSERT_FALSE(pixels.isNull());
      EXPECT_LE(test::MaxChannelDifference(pixels,
                                           [&] {
                                             QImage flat(pixels.size(), QImage::Format_RGB32);
                                             flat.fill(c.rgb);
                                             return flat;
                                           }()),
                4);
    }
  }
}

TEST(ReducedJpegDecode, ExifOrientationTurnsUnlessTheRunKeepsTheStoredOne) {
  // An Exif block saying "turn 90 degrees".
  QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
  QByteArray app1("\xFF\xE1", 2);
  // A segment's length is stored high byte first and counts its own two bytes but not the marker:
  // 32 + 2 = 34, so the bytes are 0 and 34.
  app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
  QByteArray jpeg = Encoded(test::Ramp(40, 20), "image/jpeg");
  // Offset 2 is directly behind the start-of-image marker, ahead of every other segment.
  jpeg.insert(2, app1);
  const Source turned = Source::FromMemory(jpeg);
  // The size known before decoding must already be the turned one and agree with the decoded
  // pixels, as callers plan their layout with it. The same holds below for the stored orientation,
  // where both stay 40 x 20.
  EXPECT_EQ(turned.Size(), QSize(20, 40));
  EXPECT_EQ(turned.Decode().Pixels().size(), QSize(20, 40));
  PhotoPolicy keep;
  keep.applyOrientation = false;
  const Source source = Source::FromMemory(jpeg, RunContext(keep));
  EXPECT_EQ(source.Size(), QSize(40, 20));
  EXPECT_EQ(source.Decode().Pixels().size(), QSize(40, 20));
}

// A real file of the format with its header's size replaced.
quint32 Crc32(const char* data, int size) {
  quint32 crc = 0xffffffffu;
  for (int i = 0; i < size; ++i) {
    crc ^= uchar(data[i]);
    // The subtraction makes a mask without a branch: 0 - 1 wraps to all ones and applies the
    // polynomial when the low bit is set, 0 - 0 leaves only the shift.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Only the size fields change; the pixel data stays that of a 16 x 16 picture. The offsets fit the
// files that Encoded produces for these types, and an unlisted type comes back as it was.
QByteArray Forged(const char* mime, int width, int height) {
  QByteArray b = Encoded(test::Ramp(16, 16), mime);
  if (QByteArray(mime) == "image/jpeg") {
    // Looks for the baseline frame header. Its marker, length and sample precision take 2 + 2 + 1
    // bytes, so the height is at 5 and the width, which comes second, at 7.
    const int sof = b.indexOf(QByteArray("\xFF\xC0", 2));
    qToBigEndian<quint16>(quint16(height), b.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), b.data() + sof + 7);
  } else if (QByteArray(mime) == "image/bmp") {
    // The 14 byte file header and the 4 byte size of the info header come first, which puts the
    // width at 18.
    qToLittleEndian<qint32>(width, b.data() + 18);
    qToLittleEndian<qint32>(height, b.data() + 22);
  } else if (QByteArray(mime) == "image/gif") {
    qToLittleEndian<quint16>(quint16(width), b.data() + 6);
    qToLittleEndian<quint16>(quint16(height), b.data() + 8);
    // A GIF states its size twice, for the screen and for the image. The search starts at 13,
    // behind the signature and screen descriptor; in the image descriptor the separator and two 16
    // bit offsets come before the width, hence 5.
    qToLittleEndian<quint16>(quint16(width), b.data() + b.indexOf(',', 13) + 5);  // image descriptor
    qToLittleEndian<quint16>(quint16(height), b.data() + b.indexOf(',', 13) + 7);
  } else if (QByteArray(mime) == "image/png") {
    qToBigEndian<quint32>(quint32(width), b.data() + 16);  // IHDR, with its checksum made good
    qToBigEndian<quint32>(quint32(height), b.data() + 20);
    // The checksum covers the chunk's type and its 13 bytes of data, 17 bytes from offset 12, and
    // is stored right behind them at 12 + 17 = 29. It must be computed after both sizes are
    // written.
    qToBigEndian<quint32>(Crc32(b.constData() + 12, 17), b.data() + 29);
  } else if (QByteArray(mime) == "image/tiff") {
    // Byte 4 holds the offset of the directory: a 16 bit count, then entries of 12 bytes with the
    // tag at 0, the type at 2 and the value at 8. Tags 256 and 257 are width and height.
    const quint32 ifd = qFromLittleEndian<quint32>(b.constData() + 4);
    for (int i = 0; i < qFromLittleEndian<quint16>(b.constData() + ifd); ++i) {
      char* entry = b.data() + ifd + 2 + 12 * i;
      const quint16 tag = qFromLittleEndian<quint16>(entry);
      if (tag != 256 && tag != 257) continue;
      // The entry may have held a 16 bit value; with the type set to match, all four bytes written
      // below are read.
      qToLittleEndian<quint16>(4, entry + 2);  // LONG
      qToLittleEndian<quint32>(quint32(tag == 256 ? width : height), entry + 8);
    }
  }
  return b;
}

// 60000 still fits the 16 bit fields of JPEG and GIF, while 60000 x 60000 is 3.6 billion pixels.
// The refusal has to come from the header, as each file holds only a few bytes of pixel data.
TEST(Limits, HeadersClaimingMoreThanTheLimitAreRefused) {
  for (const char* mime : {"image/jpeg", "image/bmp", "image/gif", "image/png", "image/tiff"}) {
    const QByteArray forged = Forged(mime, 60000, 60000);
    // The same forgery with a modest size must be readable. Without this, a wrong offset or
    // checksum would make the file unreadable for another reason and the refusals below would
    // prove nothing.
    EXPECT_EQ(Source::FromMemory(Forged(mime, 300, 200)).Size(), QSize(300, 200)) << mime;  // forged well
    const Source source = Source::FromMemory(forged);
    EXPECT_FALSE(source.IsReadable()) << mime;
    EXPECT_EQ(source.Size(), QSize(0, 0)) << mime;
    EXPECT_TRUE(source.Decode().IsNull()) << mime;
    EXPECT_TRUE(Thumbnail(source, {10, 10}).isNull()) << mime;
  }
}

TEST(Limits, PicturesAboveQtsDefaultAllocationLimitLoad) {
  // 6000 x 6000 decodes to 144 MB of ARGB: more than Qt allows by default.
  QImage big(6000, 6000, QImage::Format_Grayscale8);
  big.fill(90);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "png").write(big));  // a small grey file
  // The grey image takes 36 MB in memory and a flat colour shrinks to little in PNG; only the
  // decode to four bytes per pixel passes the limit.
  const Picture picture = Source::FromMemory(png).Decode();
  ASSERT_FALSE(picture.IsNull());
  EXPECT_EQ(picture.Size(), QSize(6000, 6000));
  EXPECT_EQ(picture.Pixels().pixel(5999, 5999), qRgb(90, 90, 90));
}

TEST(Unreadable, GivesANullPictureEverywhere) {
  QTemporaryDir dir;
  const QByteArray png = Encoded(test::Ramp(20, 20), "image/png");
  const QByteArray cases[] = {
      QByteArray(),         QByteArray("not a picture at all"), png.left(png.size() / 2),
      png.left(20),         QByteArray("\xFF\xD8\xFF\xE0", 4),  QByteArray("BM"),
      QByteArray("GIF89a"),
  };
  int i = 0;
  for (const QByteArray& bytes : cases) {
    // The number is raised here, so a failure message names the case one higher than its file:
    // file 0 is reported as 1.
    const QString path = dir.filePath(QString::number(i++));
    testing::WriteBytes(path, bytes);
    const Picture picture = Load(path);
    EXPECT_TRUE(picture.IsNull()) << i;
    EXPECT_EQ(picture.Size(), QSize(0, 0)) << i;
    // What a job may ask of it, under every copy choice, answers without a type to ask.
    for (const bool keep : {true, false}) {
      for (const bool gps : {false, true}) {
        PhotoPolicy policy;
        policy.keepMetadata = keep;
        policy.stripGps = gps;
        const Source source = Source::FromFile(path, RunContext(policy));
        const QRect part(0, 0, 1, 1);
        EXPECT_FALSE(source.IsReadable()) << i;
        // Copying the whole file needs no knowledge of its type, so even unreadable bytes are
        // handed on unchanged. Any policy that calls for an edit must refuse instead, since what
        // should be removed cannot be found.
        if (policy.CopiesWhole())
          EXPECT_EQ(source.CopyBytes(), bytes) << i;
        else
          EXPECT_TRUE(source.CopyBytes().isNull()) << i;
        EXPECT_EQ(source.Meta().dpi, QSizeF()) << i;
        // The five memory estimates are added so that one comparison covers them; a source that
        // cannot be decoded needs no memory.
        EXPECT_EQ(source.DecodeMemory(QSize(1, 1)) + source.RegionMemory(part) + source.RowsMemory(QSize()) +
                      source.RowsOfRegionMemory(part) + source.DecodeForQualityMemory(QSizeF(1, 1)),
                  0)
            << i;
        EXPECT_TRUE(source.Rows(QSize()).IsNull() && source.RowsOfRegion(part).IsNull()) << i;
        EXPECT_TRUE(source.DecodeRegion(part).IsNull() && source.DecodeForQuality(QSizeF(1, 1)).IsNull())
            << i;
      }
    }
  }
  EXPECT_TRUE(Load(dir.filePath("missing")).IsNull());
  EXPECT_TRUE(Load(dir.path()).IsNull());  // a folder
}

TEST(Unreadable, AJpegCutShortFailsExceptForViewing) {
  const QByteArray whole = Encoded(test::Ramp(300, 200), "image/jpeg");
  const Source cut = Source::FromMemory(whole.left(whole.size() / 2));
  ASSERT_TRUE(cut.IsReadable());  // the header is whole
  EXPECT_TRUE(cut.Decode().IsNull());
  EXPECT_TRUE(cut.Decode({40, 30}).IsNull());
  // Viewing is the one decode that accepts missing data: it returns the full size with whatever
  // could be read.
  const Picture viewed = cut.DecodeForViewing({});
  ASSERT_EQ(viewed.Pixels().size(), QSize(300, 200));
  const QImage ramp = test::Ramp(300, 200);
  // Only the top 40 of 200 rows are compared, as they lie well before the cut at half the bytes.
  // The limit of 6 allows for JPEG loss, and nothing is promised about the rows below.
  EXPECT_LT(test::RmsDifference(viewed.Pixels().copy(0, 0, 300, 40), ramp.copy(0, 0, 300, 40)), 6.0);
  EXPECT_EQ(cut.DecodeForViewing({150, 100}).Pixels().size(), QSize(150, 100));
}

TEST(Unreadable, EveryOperationOnANullPictureFailsCleanly) {
  const Picture none;
  EXPECT_EQ(none.Width(), 0);
  EXPECT_TRUE(Thumbnail(none, {10, 10}).isNull());
  EXPECT_TRUE(Thumbnail(Source(), {10, 10}).isNull());
  EXPECT_TRUE(Thumbnail(Source::FromMemory(Encoded(test::Ramp(9, 9), "image/png")), {0, 10}).isNull());
  EXPECT_TRUE(NewBitmap({0, 5}).isNull());
  EXPECT_TRUE(NewBitmap({-1, 5}).isNull());

  QImage null;
  Canvas canvas(null);
  // A canvas on a null image is invalid, yet calls on it must be harmless: drawing does nothing,
  // measuring gives 0 x 0, and the image is still null afterwards.
  EXPECT_FALSE(canvas.IsValid());
  canvas.FillRect({0, 0, 5, 5}, 0xffff0000);
  canvas.DrawText("x", {0, 0}, QFont(), 0xff000000);
  EXPECT_EQ(canvas.MeasureText("x", QFont()), QSizeF(0, 0));
  EXPECT_TRUE(null.isNull());

  QImage target = NewBitmap({8, 8});
  Canvas onReal(target);
  onReal.DrawImage(none, {0, 0, 4, 4}, {0, 0, 8, 8});
  onReal.DrawImage(QImage(), {0, 0, 8, 8});
  // Drawing an empty source must leave the target alone; the pixel is still the transparent zero
  // that NewBitmap starts with.
  EXPECT_EQ(target.pixel(4, 4), 0u);

  QTemporaryDir dir;
  // The refusal must come before the file is created, or an empty file would be left behind.
  EXPECT_EQ(Save(QImage(), dir.filePath("x.png"), "image/png"), SaveStatus::InvalidImage);
  EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
}

// Pictures from the codecs' own test suites: decoded or refused, never a crash or a hang.
TEST(ForeignFiles, DecodeOrFailCleanly) {
  if (!QDir(QStringLiteral(VORLANTA_SHARED_TESTDATA)).exists()) GTEST_SKIP() << "no shared test pictures";
  int decoded = 0, refused = 0;
  QDirIterator it(QStringLiteral(VORLANTA_SHARED_TESTDATA), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const Picture picture = Load(path);
    // PngSuite marks its deliberately corrupt files with a leading x, so these must be refused;
    // other files may go either way.
    const bool broken = it.fileInfo().fileName().startsWith('x') && path.contains("pngsuite");
    if (broken) {
      EXPECT_TRUE(picture.IsNull()) << path.toStdString();
    }
    if (picture.IsNull()) {
      ++refused;
    } else {
      ++decoded;
      EXPECT_FALSE(Thumbnail(picture, {7, 5}).isNull()) << path.toStdString();
    }
  }
  // Refusals are allowed above, so without a lower bound a reader that refused everything would
  // pass.
  EXPECT_GT(decoded, 150);
}

}  // namespace
}  // namespace vorlanta::imaging
