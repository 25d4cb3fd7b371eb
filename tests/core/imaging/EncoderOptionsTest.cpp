// The encoders' options: a quality for every lossy type on its own scale, lossless WebP and AVIF,
// a byte limit met at the highest quality that fits, and the depth written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "formats/PictureTypes.h"
#include "formats/avif/AvifCodec.h"
#include "formats/heif/HeifCodec.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "support/AvifFiles.h"
#include "support/Files.h"

namespace vorlanta::imaging {
namespace {

// A photograph's worth of detail: a gradient under fixed noise, so that sizes follow quality.
QImage Detailed(QSize size = {96, 64}, bool alpha = false) {
  QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  quint32 seed = 12345;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = int(seed >> 27);
      image.setPixel(x, y,
                     qRgba(qBound(0, x * 2 + noise, 255), qBound(0, y * 3 + noise, 255), (x * y) % 256,
                           alpha ? 128 + (x % 2) * 127 : 255));
    }
  }
  return image;
}

const PictureType& TypeNamed(Format format) { return *TypeOf(format); }

std::vector<Format> LossyTypes() {
  std::vector<Format> types{Format::Jpeg, Format::Webp, Format::Avif};
  if (HeicEncoderPresent()) types.push_back(Format::Heic);
  return types;
}

EncoderOptions AtQuality(int quality) {
  EncoderOptions options;
  options.jpegQuality = quality;
  options.quality = quality;
  return options;
}

QImage Decoded(const QByteArray& bytes) { return Source::FromMemory(bytes).Decode().Pixels(); }

// Each lossy type: a lower quality makes a smaller file; no quality writes what the type wrote
// before there was a choice (the default is one point of the scale).
TEST(EncoderOptions, QualityReachesEveryLossyTypeOnItsScale) {
  const QImage image = Detailed();
  const int defaults[] = {75, 75, 60, 50};  // JPEG, WebP, AVIF (quantizer 25), HEIC
  int i = 0;
  for (Format format : LossyTypes()) {
    const PictureType& type = TypeNamed(format);
    EXPECT_TRUE(type.quality) << type.name;
    const QByteArray low = Encode(image, &type, {}, AtQuality(10));
    const QByteArray high = Encode(image, &type, {}, AtQuality(95));
    ASSERT_FALSE(low.isEmpty()) << type.name;
    EXPECT_LT(low.size(), high.size()) << type.name;
    EXPECT_EQ(Encode(image, &type, {}, EncoderOptions()), Encode(image, &type, {}, AtQuality(defaults[i++])))
        << type.name;
  }
  for (Format format : {Format::Png, Format::Bmp, Format::Gif, Format::Tiff})
    EXPECT_FALSE(TypeNamed(format).quality) << TypeNamed(format).name;
  EXPECT_EQ(AvifQuantizer(100), 0);
  EXPECT_EQ(AvifQuantizer(60), 25);
  EXPECT_EQ(AvifQuantizer(1), 62);
  EXPECT_EQ(AvifQuantizer(0), kAvifQuantizer);
}

TEST(EncoderOptions, LosslessKeepsEveryPixel) {
  for (bool alpha : {false, true}) {
    const QImage image = Detailed({96, 64}, alpha);
    EncoderOptions lossless;
    lossless.lossless = true;
    for (Format format : {Format::Webp, Format::Avif}) {
      const PictureType& type = TypeNamed(format);
      EXPECT_TRUE(type.lossless);
      const QImage back = Decoded(Encode(image, &type, {}, lossless));
      ASSERT_FALSE(back.isNull()) << type.name;
      EXPECT_EQ(back.convertToFormat(image.format()), image) << type.name << " alpha " << alpha;
      // Lossy, the same picture does not come back exactly.
      EXPECT_NE(Decoded(Encode(image, &type, {}, AtQuality(50))).convertToFormat(image.format()), image);
    }
  }
}

// The quality of the file that the search chose, found by encoding at each one.
int QualityOf(const QByteArray& bytes, const QImage& image, const PictureType& type) {
  for (int q = 1; q <= 100; ++q)
    if (Encode(image, &type, {}, AtQuality(q)) == bytes) return q;
  return 0;
}

TEST(EncoderOptions, MaxBytesIsTheHighestQualityThatFits) {
  const QImage image = Detailed();
  for (Format format : {Format::Jpeg, Format::Webp}) {
    const PictureType& type = TypeNamed(format);
    const qint64 limit =
        (Encode(image, &type, {}, AtQuality(20)).size() + Encode(image, &type, {}, AtQuality(80)).size()) / 2;
    EncoderOptions options;
    options.maxBytes = limit;
    const QByteArray bytes = Encode(image, &type, {}, options);
    ASSERT_FALSE(bytes.isEmpty()) << type.name;
    EXPECT_LE(bytes.size(), limit) << type.name;
    const int quality = QualityOf(bytes, image, type);
    ASSERT_GT(quality, 20) << type.name;
    for (int q = quality + 1; q <= 100; ++q)
      EXPECT_GT(Encode(image, &type, {}, AtQuality(q)).size(), limit) << type.name << " at " << q;
  }
}

// A limit that nothing meets fails the save, and leaves what was there; a type without a quality
// is held to the limit as it is written.
TEST(EncoderOptions, MaxBytesThatNothingMeetsWritesNothing) {
  QTemporaryDir dir;
  const QImage image = Detailed();
  for (const char* name : {"a.jpg", "a.webp", "a.png"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(testing::WriteBytes(path, "before"));
    PhotoPolicy policy;
    policy.maxBytes = 50;
    const RunContext run(policy);
    EXPECT_EQ(Save(run, image, path, TypeOfName(path)), SaveStatus::OverMaxBytes) << name;
    EXPECT_EQ(testing::ReadBytes(path), QByteArray("before")) << name;
    policy.maxBytes = 1 << 20;
    EXPECT_EQ(Save(RunContext(policy), image, path, TypeOfName(path)), SaveStatus::Ok) << name;
  }
}

int PngBitDepth(const QByteArray& png) { return png.size() > 24 ? int(uchar(png[24])) : 0; }

TEST(EncoderOptions, DepthIsWrittenWhereTheTypeHasIt) {
  const QImage shallow = Detailed();
  const QImage deep = shallow.convertToFormat(QImage::Format_RGBX64);
  const auto at = [](int depth) {
    EncoderOptions options;
    options.depth = depth;
    return options;
  };
  const PictureType& png = TypeNamed(Format::Png);
  EXPECT_EQ(PngBitDepth(Encode(shallow, &png, {}, {})), 8);
  EXPECT_EQ(PngBitDepth(Encode(shallow, &png, {}, at(16))), 16);
  EXPECT_EQ(PngBitDepth(Encode(deep, &png, {}, {})), 16);
  EXPECT_EQ(PngBitDepth(Encode(deep, &png, {}, at(8))), 8);
  const PictureType& avif = TypeNamed(Format::Avif);
  EXPECT_EQ(testing::AvifCodedBits(Encode(shallow, &avif, {}, {})), 8);
  EXPECT_EQ(testing::AvifCodedBits(Encode(shallow, &avif, {}, at(10))), 10);
  EXPECT_EQ(testing::AvifCodedBits(Encode(shallow, &avif, {}, at(12))), 12);
  EXPECT_EQ(testing::AvifCodedBits(Encode(deep, &avif, {}, at(8))), 8);
  // A depth the type does not write leaves the picture's own.
  EXPECT_EQ(PngBitDepth(Encode(shallow, &png, {}, at(12))), 8);
  struct Case {
    Format format;
    int depth;
    bool written;
  };
  const Case cases[] = {{Format::Png, 16, true},   {Format::Tiff, 16, true}, {Format::Avif, 10, true},
                        {Format::Avif, 12, true},  {Format::Heic, 10, true}, {Format::Jpeg, 16, false},
                        {Format::Webp, 10, false}, {Format::Png, 12, false}, {Format::Bmp, 8, true}};
  for (const Case& c : cases)
    EXPECT_EQ(WritesDepth(TypeNamed(c.format), c.depth), c.written)
        << TypeNamed(c.format).name << " " << c.depth;
}

}  // namespace
}  // namespace vorlanta::imaging
