// The EXIF fit in place, and the laying out of metadata for the containers.
#include <gtest/gtest.h>

#include "formats/jpeg/JpegMetadata.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"
#include "support/PhotoMetadata.h"

namespace vorlanta::imaging {
namespace {

using testing::CameraExifBlock;
using testing::FoundMeta;

FoundMeta Decoded(const QByteArray& exif) {
  Exiv2::ExifData data;
  Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                            uint32_t(exif.size()));
  return testing::FoundIn(data);
}

TEST(FitExif, ChangesWhatTheNewPictureMakesUntrueAndKeepsTheRest) {
  struct Case {
    const char* name;
    ExifFit fit;
    int orientation;
    bool gps;
  };
  const Case cases[] = {
      {"as made", {{320, 240}, false, false}, 6, true},
      {"turned", {{240, 320}, true, false}, 1, true},
      {"without gps", {{320, 240}, true, true}, 1, false},
      // PixelXDimension is a SHORT in the block: a width beyond it turns the value into a LONG.
      {"wide", {{70000, 3}, false, true}, 6, false},
  };
  for (Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    const QByteArray block = CameraExifBlock(order);
    ASSERT_TRUE(Decoded(block).thumbnail && Decoded(block).gps);
    for (const Case& c : cases) {
      const QByteArray fitted = FitExif(block, c.fit);
      const FoundMeta found = Decoded(fitted);
      EXPECT_EQ(found.model, QLatin1String(testing::kModel)) << c.name;
      EXPECT_EQ(found.taken, QLatin1String(testing::kTaken)) << c.name;
      EXPECT_EQ(found.orientation, c.orientation) << c.name;
      EXPECT_EQ(found.pixels, c.fit.made) << c.name;
      EXPECT_EQ(found.gps, c.gps) << c.name;
      EXPECT_FALSE(found.thumbnail) << c.name;
      // The thumbnail lay at the end: it is cut off, not only blanked.
      EXPECT_LT(fitted.size(), block.size() / 2) << c.name;
      EXPECT_EQ(fitted.contains(QByteArray("N\0", 2)), c.gps) << c.name;  // GPSLatitudeRef
    }
  }
}

TEST(FitExif, DamagedBlocksGiveWhatCanBeReadOrNothing) {
  const QByteArray block = CameraExifBlock();
  const ExifFit fit{{10, 10}, true, true};
  // Every cut and a byte turned at every place: no read outside the block (the sanitizer build
  // sees to that), and a block whose first directory is cut off gives nothing.
  for (qsizetype n = 0; n < block.size(); ++n) {
    const QByteArray fitted = FitExif(block.left(n), fit);
    EXPECT_TRUE(n >= 8 + 2 + 12 * 4 || fitted.isEmpty()) << n;
    QByteArray turned = block;
    turned[n] = char(~turned[n]);
    FitExif(turned, fit);
  }
  EXPECT_TRUE(FitExif(QByteArray("MM\0*\xFF\xFF\xFF\xFF", 8), fit).isEmpty());
  EXPECT_TRUE(FitExif(QByteArray("XX\0*\0\0\0\x08", 8), fit).isEmpty());
}

TEST(Metadata, JpegSegmentsLeaveOutOnlyWhatCannotFit) {
  PhotoMeta carried;
  carried.exif = CameraExifBlock();
  carried.xmp = QByteArray(70000, ' ');
  const std::vector<JpegMarker> markers = JpegMetadataMarkers(carried);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].code, 0xE1);
  EXPECT_EQ(markers[0].data, QByteArray("Exif\0\0", 6) + carried.exif);
}

TEST(Metadata, IptcGoesIntoTheXmpOfContainersWithoutAPlaceForIt) {
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Keywords"] = testing::kKeyword;
  const Exiv2::DataBuf records = Exiv2::IptcParser::encode(iptc);
  PhotoMeta carried;
  carried.iptc = QByteArray(reinterpret_cast<const char*>(records.pData_), qsizetype(records.size_));
  const QByteArray xmp = XmpWithIptc(carried);
  Exiv2::XmpData data;
  ASSERT_EQ(Exiv2::XmpParser::decode(data, xmp.toStdString()), 0);
  const auto subject = data.findKey(Exiv2::XmpKey("Xmp.dc.subject"));
  ASSERT_NE(subject, data.end());
  EXPECT_EQ(subject->toString(), testing::kKeyword);
}

}  // namespace
}  // namespace vorlanta::imaging
