// Colour profiles: read from each type, carried by the encoders, applied to sRGB where they must be,
// and damaged ones passed over without failing the picture.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <atomic>
#include <thread>
#include <vector>

#include "TestPictures.h"
#include "formats/jpeg/JpegCodec.h"
#include "formats/tiff/TiffStream.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "picture/ColourProfile.h"
#include "support/TestProfiles.h"

namespace vorlanta::imaging {
namespace {

using test::CmykJpeg;
using testing::DisplayP3Profile;
using testing::Flat;
using testing::MaxDifference;

// Pictures are given a colour profile, either embedded in an encoded file or handed straight to
// ConvertToSrgb, and the outcome is compared with known sRGB values. WithProfile and FlatTiff
// build the files in memory and Source reads them back, so nothing touches the disk. Round trips
// of the profile must be exact to the byte, while converted colours may be off by a few levels.
// Where ConvertToSrgb returns false, the tests also require the pixels to be unchanged.
QByteArray WithProfile(const QImage& image, const char* mime, const QByteArray& icc) {
  PhotoMeta carried;
  carried.icc = icc;
  return Encode(image, QString::fromLatin1(mime), carried);
}

TEST(ColourProfile, EachTypeReadsBackTheProfileItWrote) {
  const QByteArray p3 = DisplayP3Profile();
  ASSERT_GT(p3.size(), 200);
  // More than one APP2 marker holds: JPEG splits a profile at 65519 bytes.
  QByteArray large = p3;
  // 150,000 bytes exceed two full markers (2 * 65519 = 131,038), so the profile needs three.
  // Random filling makes chunks that are lost or joined in the wrong order show up in the
  // comparison.
  for (int i = 0; large.size() < 150'000; ++i) large.append(char(QRandomGenerator::global()->bounded(256)));
  const struct {
    const char* mime;
    QByteArray icc;
  } cases[] = {{"image/jpeg", p3}, {"image/jpeg", large}, {"image/png", p3}, {"image/tiff", p3}};
  for (const auto& c : cases) {
    const Source source = Source::FromMemory(WithProfile(test::Ramp(40, 30), c.mime, c.icc));
    ASSERT_TRUE(source.IsReadable()) << c.mime;
    EXPECT_EQ(source.Meta().icc, c.icc) << c.mime << " " << c.icc.size();
    // The same picture encoded without a profile must read back without one, so the match above
    // cannot come from a default profile.
    EXPECT_TRUE(Source::FromMemory(test::Encoded(test::Ramp(40, 30), c.mime)).Meta().icc.isEmpty()) << c.mime;
  }
}

TEST(ColourProfile, DisplayP3BecomesSrgb) {
  const QByteArray p3 = DisplayP3Profile();
  for (const testing::P3Case& c : testing::kDisplayP3Cases) {
    QImage opaque = Flat({4, 2}, c.stored);
    ASSERT_TRUE(ConvertToSrgb(opaque, p3));
    EXPECT_LE(MaxDifference(opaque, c.srgb), 2) << std::hex << c.stored;
    // Half-transparent: the colour converts as the opaque one it holds does, the alpha stays.
    QImage half = QImage(4, 2, QImage::Format_ARGB32);
    half.fill(QColor::fromRgba(qRgba(qRed(c.stored), qGreen(c.stored), qBlue(c.stored), 128)));
    half = half.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplying at alpha 128 rounds the colour: 200 is held as 100 and reads back as about
    // 199. The expected value is therefore converted from the colour the pixel really holds, not
    // taken from c.srgb.
    QImage held = Flat({1, 1}, half.pixelColor(1, 1).rgb());
    ASSERT_TRUE(ConvertToSrgb(held, p3));
    ASSERT_TRUE(ConvertToSrgb(half, p3));
    EXPECT_EQ(half.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(half.pixelColor(1, 1).alpha(), 128);
    EXPECT_LE(MaxDifference(half, held.pixel(0, 0)), 2) << std::hex << c.stored;
  }
}

TEST(ColourProfile, ThreadsShareOneTransform) {
  // A profile no other test uses, so that the threads race to make its transform.
  QByteArray p3 = DisplayP3Profile();
  // One flipped bit in the last byte is enough to make the profile differ from the one in the
  // other tests.
  p3[p3.size() - 1] = char(p3[p3.size() - 1] ^ 1);
  std::vector<std::thread> threads;
  // The threads only count their failures; the single check comes after they have all finished.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        QImage image = Flat({64, 64}, qRgb(200, 100, 50));
        // The || skips the comparison when the conversion itself failed, so each bad round counts
        // once. In all there are 8 * 20 = 160 conversions.
        if (!ConvertToSrgb(image, p3) || MaxDifference(image, qRgb(214, 92, 30)) > 2) ++wrong;
      }
    });
  }
  // The threads hold references to p3 and wrong, so they must be joined before the count is read
  // and before these locals go. Destroying a thread that is still joinable would also end the
  // program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(ColourProfile, GreyProfileAppliesToGreyPixelsOnly) {
  const QByteArray grey = testing::Gamma18GreyProfile();
  QImage image = Flat({4, 4}, qRgb(128, 128, 128));
  ASSERT_TRUE(ConvertToSrgb(image, grey));
  EXPECT_LE(MaxDifference(image, qRgb(146, 146, 146)), 2);  // (128/255)^1.8 in sRGB's curve
  QImage colour = Flat({4, 4}, qRgb(200, 100, 50));
  // A grey profile describes one channel and says nothing about colour, so a picture with coloured
  // pixels is refused as a whole and keeps its values.
  EXPECT_FALSE(ConvertToSrgb(colour, grey));
  EXPECT_EQ(MaxDifference(colour, qRgb(200, 100, 50)), 0);
}

TEST(ColourProfile, CmykJpegGoesThroughItsProfile) {
  const QByteArray profile = testing::TestCmykProfile();
  ASSERT_FALSE(profile.isEmpty());
  const struct {
    uchar cmyk[4];  // inverted: 255 is no ink
  } cases[] = {{{255, 255, 255, 255}},
               {{128, 255, 255, 255}},
               {{255, 128, 0, 255}},
               {{255, 255, 255, 128}},
               {{0, 0, 0, 0}}};
  for (const auto& c : cases) {
    double ink[4], rgb[3];
    // Turns the stored inverted value into ink from 0 to 1: 255 gives 0, and 128 gives about
    // 0.498.
    for (int i = 0; i < 4; ++i) ink[i] = 1 - c.cmyk[i] / 255.0;
    testing::TestCmykToSrgb(ink, rgb);
    const QRgb managed = qRgb(qRound(rgb[0] * 255), qRound(rgb[1] * 255), qRound(rgb[2] * 255));
    // Without a profile each channel is the inverted ink scaled by the inverted black: (255, 255,
    // 255, 128) gives grey 128, and (128, 255, 255, 255) gives (128, 255, 255).
    const QRgb plain =
        qRgb(c.cmyk[0] * c.cmyk[3] / 255, c.cmyk[1] * c.cmyk[3] / 255, c.cmyk[2] * c.cmyk[3] / 255);
    const QByteArray jpeg = CmykJpeg(c.cmyk, 24, 16, profile);
    const Source source = Source::FromMemory(jpeg);
    // The second size is an eighth of the 24 by 16 picture, so the profile must also be applied
    // when a smaller picture is enough. The flat colour makes the expected value the same at
    // either size.
    for (QSize atLeast : {QSize(), QSize(3, 2)})
      EXPECT_LE(MaxDifference(source.Decode(atLeast).Pixels(), managed), 4)
          << int(c.cmyk[0]) << " " << int(c.cmyk[1]);
    // A run that keeps no metadata applies no profile: the plain formula, as before.
    PhotoPolicy plainRun;
    plainRun.keepMetadata = false;
    EXPECT_LE(MaxDifference(Source::FromMemory(jpeg, RunContext(plainRun)).Decode().Pixels(), plain), 4);
  }
}

// A flat TIFF written with libtiff: photometric, 8 or 16 bits, one colour's samples, a profile.
QByteArray FlatTiff(quint16 photometric, int bits, const std::vector<quint16>& samples,
                    const QByteArray& icc = {}) {
  // The TIFF handle writes into this stream, so the stream has to outlive TIFFClose, and its bytes
  // are taken only after that.
  TiffStream stream;
  TIFF* tiff = OpenTiff(&stream, "w");
  if (!tiff) return {};
  const int width = 8, height = 4, count = int(samples.size());
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, count);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(height));
  if (photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
  if (!icc.isEmpty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, quint32(icc.size()), icc.constData());
  // One row serves for the whole picture: 8 pixels of four 16-bit samples take 8 * 4 * 16 / 8 = 64
  // bytes.
  std::vector<uchar> row(size_t(width * count * bits / 8));
  for (int x = 0; x < width; ++x) {
    for (int i = 0; i < count; ++i) {
      // libtiff takes 16-bit samples in the byte order of the machine, so they are stored as plain
      // quint16 values with no swapping.
      if (bits == 8)
        row[size_t(x * count + i)] = uchar(samples[size_t(i)]);
      else
        reinterpret_cast<quint16*>(row.data())[x * count + i] = samples[size_t(i)];
    }
  }
  bool ok = true;
  for (int y = 0; y < height; ++y) ok = ok && TIFFWriteScanline(tiff, row.data(), quint32(y), 0) == 1;
  // TIFFClose returns nothing, so the flush comes first to let a failed write be noticed. The
  // caller then gets an empty array.
  ok = ok && TIFFFlush(tiff) == 1;
  TIFFClose(tiff);
  return ok ? stream.bytes : QByteArray();
}

TEST(ColourProfile, CmykTiffGoesThroughItsProfile) {
  const QByteArray profile = testing::TestCmykProfile();
  // Ink 0 to 1: 0, half cyan, full magenta with half yellow, half black.
  const double inks[][4] = {{0, 0, 0, 0}, {0.5, 0, 0, 0}, {0, 1, 0.5, 0}, {0, 0, 0, 0.5}};
  for (int bits : {8, 16}) {
    for (const auto& ink : inks) {
      std::vector<quint16> samples;
      const int top = bits == 8 ? 255 : 65535;
      for (double v : ink) samples.push_back(quint16(qRound(v * top)));
      double used[4], rgb[3];
      // The expected colour is worked out from the rounded sample: half ink at 8 bits is stored as
      // 128, which is 0.502 and not 0.5. Here 0 means no ink, the opposite of the inverted values
      // in the JPEG test.
      for (int i = 0; i < 4; ++i) used[i] = samples[size_t(i)] / double(top);
      testing::TestCmykToSrgb(used, rgb);
      const Source source = Source::FromMemory(FlatTiff(PHOTOMETRIC_SEPARATED, bits, samples, profile));
      EXPECT_LE(MaxDifference(source.Decode().Pixels(),
                              qRgb(qRound(rgb[0] * 255), qRound(rgb[1] * 255), qRound(rgb[2] * 255))),
                4)
          << bits << " " << ink[0] << " " << ink[1] << " " << ink[2] << " " << ink[3];
    }
  }
}

TEST(ColourProfile, CieLabTiffComesOutInSrgb) {
  // Expected values by hand: Lab (D50) to XYZ, Bradford to D65, sRGB.
  const struct {
    int l8, a, b;  // L as stored (0 to 255 for 0 to 100), a and b signed
    QRgb srgb;
  } cases[] = {{138, 60, 40, qRgb(227, 73, 65)},
               {128, 0, 0, qRgb(119, 119, 119)},
               {255, 0, 0, qRgb(255, 255, 255)},
               {76, 20, -60, qRgb(30, 63, 166)},
               {200, -40, 50, qRgb(137, 213, 94)}};
  for (const auto& c : cases) {
    // Negative a and b are stored in two's complement, so -40 becomes the byte 216. The cast
    // through quint8 keeps the sign bits from spreading into the wider sample.
    const std::vector<quint16> eight{quint16(c.l8), quint16(quint8(qint8(c.a))), quint16(quint8(qint8(c.b)))};
    // L is unsigned and scales by 257, so that 255 reaches 65535. The signed a and b scale by 256:
    // -40 becomes -10240, stored as 55296.
    const std::vector<quint16> sixteen{quint16(c.l8 * 257), quint16(qint16(c.a * 256)),
                                       quint16(qint16(c.b * 256))};
    // No profile is passed, so the conversion has to follow from the photometric tag alone, and
    // both depths must give the same colour.
    for (const auto& [bits, samples] : {std::pair{8, eight}, std::pair{16, sixteen}}) {
      const Source source = Source::FromMemory(FlatTiff(PHOTOMETRIC_CIELAB, bits, samples));
      ASSERT_TRUE(source.IsReadable());
      EXPECT_LE(MaxDifference(source.Decode().Pixels(), c.srgb), 2) << bits << " L " << c.l8 << " a " << c.a;
    }
  }
}

TEST(ColourProfile, DamagedProfilesLeaveThePictureAsItWas) {
  const QByteArray p3 = DisplayP3Profile();
  QByteArray scrambled = p3;
  // The first 132 bytes, the 128-byte header and the tag count, stay intact, so the profile looks
  // right at first and the damage lies in the tag table and the data.
  for (qsizetype i = 132; i < scrambled.size(); ++i) scrambled[i] = char(scrambled[i] ^ 0x5a);
  QByteArray wrongSpace = p3;
  // Bytes 16 to 19 of the header name the colour space of the data. The profile now claims CMYK
  // while its contents still describe RGB.
  wrongSpace.replace(16, 4, "CMYK");
  // The last entry is a sound profile, but for CMYK, so it cannot apply to the RGB image below.
  // The first is cut off inside the 128-byte header.
  const QByteArray cases[] = {p3.left(100), p3.left(p3.size() / 2), scrambled,
                              wrongSpace,   QByteArray(600, 'x'),   testing::TestCmykProfile()};
  for (const QByteArray& icc : cases) {
    QImage image = Flat({4, 4}, qRgb(117, 251, 76));
    EXPECT_FALSE(ConvertToSrgb(image, icc)) << icc.size();
    EXPECT_EQ(MaxDifference(image, qRgb(117, 251, 76)), 0);
    // A CMYK JPEG with such a profile takes the plain formula.
    const uchar cyan[4] = {0, 255, 255, 255};
    // The intact CMYK profile is left out because a CMYK JPEG would rightly use it. For the others
    // the plain formula turns full cyan (0, 255, 255, 255) into (0, 255, 255).
    if (icc != testing::TestCmykProfile())
      EXPECT_LE(
          MaxDifference(Source::FromMemory(CmykJpeg(cyan, 16, 8, icc)).Decode().Pixels(), qRgb(0, 255, 255)),
          4);
  }
}

}  // namespace
}  // namespace vorlanta::imaging
