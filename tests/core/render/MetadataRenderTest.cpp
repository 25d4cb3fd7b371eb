// What the render routines' outputs carry of their sources' EXIF, XMP and IPTC.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "jobs/ConvertJob.h"
#include "jobs/CropJob.h"
#include "jobs/WatermarkJob.h"
#include "support/OrientedPictures.h"
#include "support/PhotoMetadata.h"
#include "support/PhotoTypes.h"
#include "support/Regions.h"
#include "support/TestPictures.h"
#include "support/TestProfiles.h"
#include "support/Thumbnails.h"
#include "support/TiffFiles.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

using imaging::Format;
using imaging::PhotoPolicy;
using imaging::RunContext;
using testing::FoundMeta;
using testing::PictureSize;
using testing::ReadBytes;
using testing::ReadFoundMeta;
using testing::WriteBytes;
using testing::WritePicture;

// The sources are stored 64 x 48 with orientation 6: seen, they are 48 x 64.
const QSize kStored(64, 48);
const QSize kSeen(48, 64);

// One way through the program with the size its output must have. The tests give the same table
// different policies and look at what the metadata became.
struct Route {
  const char* name;
  const char* source;  // a picture of kStored with the camera's metadata
  const char* output;
  // Takes the run's context, the source's path and the output's path.
  std::function<imaging::Outcome(const RunContext&, const QString&, const QString&)> run;
  QSize made;
};

// The routes on sources of the given (seen) size.
std::vector<Route> Routes(QSize seen = kSeen) {
  // The text watermark's lambda takes the font by value, as the routes outlive this call.
  const QFont font(QStringLiteral("DejaVu Sans"), 12);
  // The expected sizes follow from the size the program works on: 50 and 25 percent of 48 x 64
  // make 24 x 16, and of the stored 64 x 48 they make 32 x 12.
  const int w = seen.width(), h = seen.height();
  return {
      {"percent fast",
       "a.jpg",
       "p.jpg",
       [](const RunContext& r, auto s, auto o) { return ThumbPercentFast(r, s, o, 50, 50, true); },
       {w / 2, h / 2}},
      {"percent quality",
       "a.png",
       "p.png",
       [](const RunContext& r, auto s, auto o) { return ThumbPercentQuality(r, s, o, 50, 25, true); },
       {w / 2, h / 4}},
      {"percent tiff",
       "a.tif",
       "p.tif",
       [](const RunContext& r, auto s, auto o) { return ThumbPercentQuality(r, s, o, 25, 50, true); },
       {w / 4, h / 2}},
      {"strict",
       "a.jpg",
       "s.jpg",
       [](const RunContext& r, auto s, auto o) {
         return ThumbPixel(r, PixelMode::Strict, true, s, o, 20, 10, 0, true);
       },
       {20, 10}},
      {"fill",
       "a.png",
       "f.png",
       [](const RunContext& r, auto s, auto o) {
         return ThumbPixel(r, PixelMode::Fill, false, s, o, 20, 20, 0xffffffff, true);
       },
       {20, 20}},
      {"fit and crop",
       "a.tif",
       "c.tif",
       [](const RunContext& r, auto s, auto o) {
         return ThumbPixel(r, PixelMode::Crop, true, s, o, 20, 20, 0, true);
       },
       {20, 20}},
      {"width or height",
       "a.jpg",
       "w.jpg",
       [](const RunContext& r, auto s, auto o) {
         // The height follows in whole numbers: 64 * 16 / 48 gives 21 for the turned picture, 48 *
         // 16 / 64 gives 12 for the stored one.
         return ThumbWOrHFast(r, s, o, Side::Width, 16, true, false);
       },
       {16, h * 16 / w}},
      {"jpeg to png", "a.jpg", "a.png",
       [](const RunContext& r, auto s, auto o) { return jobs::ConvertPicture(r, s, o, Format::Png, true); },
       seen},
      {"jpeg to tiff", "a.jpg", "a.tif",
       [](const RunContext& r, auto s, auto o) { return jobs::ConvertPicture(r, s, o, Format::Tiff, true); },
       seen},
      {"png to jpeg", "a.png", "a.jpg",
       [](const RunContext& r, auto s, auto o) { return jobs::ConvertPicture(r, s, o, Format::Jpeg, true); },
       seen},
      {"tiff to jpeg", "a.tif", "a.jpg",
       [](const RunContext& r, auto s, auto o) { return jobs::ConvertPicture(r, s, o, Format::Jpeg, true); },
       seen},
      {"crop",
       "a.jpg",
       "m.jpg",
       [](const RunContext& r, auto s, auto o) {
         // The four numbers are what goes from the left, top, right and bottom: 1 + 3 off the
         // width and 2 + 4 off the height, so 48 x 64 becomes 44 x 58.
         return jobs::CropPicture(r, s, o, {1, 2, 3, 4}, true);
       },
       {w - 4, h - 6}},
      {"crop png",
       "a.png",
       "m.png",
       [](const RunContext& r, auto s, auto o) {
         return jobs::CropPicture(r, s, o, {5, 0, 0, 8}, true);
       },
       {w - 5, h - 8}},
      {"text watermark", "a.tif", "t.tif",
       [font](const RunContext& r, auto s, auto o) {
         return jobs::TextWatermark(r, s, o, QStringLiteral("wm"), 0, true, true, {2, 2}, 0xff000000, font);
       },
       seen},
      {"picture watermark", "a.jpg", "t.jpg",
       [](const RunContext& r, auto s, auto o) {
         // The mark lies beside the source under the source's name with an ending added; SetUp
         // writes one for each source.
         return jobs::PictureWatermark(r, s, o, s + QStringLiteral(".mark.png"), 0, false, true, {0, 0},
                                       imaging::ColorMatrix::Identity());
       },
       seen},
  };
}

// Holds a temporary directory with the sources under src and the outputs under out. Each test gets
// a fresh one, so tests may rewrite the sources.
class MetadataRender : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.jpg", "a.png", "a.tif", "legacy.png"}) {
      ASSERT_TRUE(WritePicture(Src(name), kStored));
      ASSERT_TRUE(testing::WriteCameraMetadata(Src(name))) << name;
      ASSERT_TRUE(WritePicture(Src(name) + QStringLiteral(".mark.png"), {8, 8}));
    }
    // This one is written again through Save, so its EXIF stands in an eXIf chunk, while
    // legacy.png keeps the form WriteCameraMetadata gave it. QImage loads without applying the
    // orientation, so the pixels stay 64 x 48 and the tag still holds for them.
    ASSERT_EQ(imaging::Save(QImage(Src("a.png")), Src("a.png"), QStringLiteral("image/png"), nullptr,
                            testing::CameraPhotoMeta()),
              imaging::SaveStatus::Ok);
  }
  QString Src(const char* name) const { return dir_.filePath(QStringLiteral("src/") + QLatin1String(name)); }
  // Gives only a path. The directory does not exist at first, so whoever writes there without Run
  // has to make it.
  QString Out(const char* name) const { return dir_.filePath(QStringLiteral("out/") + QLatin1String(name)); }
  // Runs the route and returns what its output holds.
  FoundMeta Run(const Route& route, const RunContext& run = RunContext()) {
    const QString output = Out(route.output);
    QDir().mkpath(QFileInfo(output).absolutePath());
    // EXPECT and not ASSERT, which returns without a value and so cannot stand in a function that
    // returns one. After a failure the metadata is still read and compared.
    EXPECT_TRUE(route.run(run, Src(route.source), output)) << route.name;
    EXPECT_EQ(PictureSize(output), route.made) << route.name;
    return ReadFoundMeta(output);
  }

  QTemporaryDir dir_;
};

// Runs each route with the default policy. What describes the photograph must arrive unchanged,
// and what describes the file, its size and its turn, must fit the new pixels.
TEST_F(MetadataRender, EveryOutputThatCanCarryItGetsTheSourcesMetadataFittedToIt) {
  for (const Route& route : Routes()) {
    const FoundMeta found = Run(route);
    EXPECT_EQ(found.model, QLatin1String(testing::kModel)) << route.name;
    EXPECT_EQ(found.taken, QLatin1String(testing::kTaken)) << route.name;
    EXPECT_EQ(found.rating, QLatin1String(testing::kRating)) << route.name;
    EXPECT_EQ(found.keyword, QLatin1String(testing::kKeyword)) << route.name;
    // The sources say 6 and the pixels have been turned accordingly. A 6 left in either place
    // would make viewers turn the picture a second time.
    EXPECT_EQ(found.orientation, 1) << route.name;
    EXPECT_EQ(found.xmpOrientation, 1) << route.name;
    // A preview embedded in the source would still show the picture before it was scaled, cropped
    // or marked.
    EXPECT_FALSE(found.thumbnail) << route.name;
    EXPECT_EQ(found.pixels, route.made) << route.name;
    EXPECT_EQ(found.xmpPixels, route.made) << route.name;
    EXPECT_TRUE(found.gps && found.xmpGps && found.place) << route.name;
    // In a TIFF these tags describe the file itself, so they are tolerated there; in another type
    // they would be left over from a TIFF source.
    const bool tiff = QByteArray(route.output).endsWith(".tif");
    EXPECT_TRUE(tiff || !found.fileLayout) << route.name;
  }
}

// Builds a second PNG with the eXIf chunk moved, then converts both forms under both orientation
// choices. The output's size shows whether the tag was found, as 64 x 48 and 48 x 64 differ.
TEST_F(MetadataRender, APngsTagTurnsItsPixelsWhereverThePngHoldsIt) {
  // exiv2 writes a PNG's EXIF as a raw profile in a text chunk; other tools put eXIf after IDAT.
  const QByteArray png = ReadBytes(Src("a.png"));
  // The search finds the chunk's type, which follows the four bytes of its length; stepping back
  // over them gives the chunk's start.
  const qsizetype exif = png.indexOf("eXIf") - 4;
  // A chunk's length counts its data alone. The 12 more bytes are the length field, the type and
  // the checksum, so the chunk is cut out whole and can go back unchanged.
  const qsizetype length = qsizetype(qFromBigEndian<quint32>(png.constData() + exif)) + 12;
  const QByteArray chunk = png.mid(exif, length);
  const QByteArray after = png.left(exif) + png.mid(exif + length);
  ASSERT_TRUE(WriteBytes(Src("after.png"), testing::WithPngChunk(after, chunk, true)));
  for (const bool applied : {true, false}) {
    PhotoPolicy policy;
    policy.applyOrientation = applied;
    const RunContext run(policy);
    for (const char* source : {"legacy.png", "after.png"}) {
      SCOPED_TRACE(std::string(source) + (applied ? "" : ", stored orientation"));
      const Route route{source, source, "turned.jpg",
                        [](const RunContext& r, auto s, auto o) {
                          return jobs::ConvertPicture(r, s, o, Format::Jpeg, true);
                        },
                        applied ? kSeen : kStored};
      const FoundMeta found = Run(route, run);
      EXPECT_EQ(found.model, QLatin1String(testing::kModel));
      // With the pixels left as stored, the 6 has to go on, or nothing would say that the picture
      // is still to be turned.
      EXPECT_EQ(found.orientation, applied ? 1 : 6);
    }
  }
}

namespace {

// An entry as it will stand in the directory. The count is given apart from the value and need not
// match it, and neither the type nor the tag has to exist, which is what the tests of broken tags
// need.
struct RawEntry {
  quint16 tag, type;
  quint32 count;
  QByteArray value;  // the value's bytes, little-endian
};

// A little-endian EXIF block of one directory holding the entries as given, in that order
// (repeated ones too), and an Exif directory of its own entries where there are any; values beyond
// four bytes follow the directories.
QByteArray RawExif(std::vector<RawEntry> entries, const std::vector<RawEntry>& exif = {}) {
  const auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
  const auto u32 = [&](quint32 v) { return u16(quint16(v & 0xFFFF)) + u16(quint16(v >> 16)); };
  // A directory takes two bytes for the number of its entries, 12 for each entry and four for the
  // offset of the next directory.
  const auto size = [](const std::vector<RawEntry>& d) { return quint32(2 + 12 * d.size() + 4); };
  // The Exif directory follows the first one, which is about to grow by the entry pointing to it;
  // the 12 accounts for that. One entry and the pointer give 8 + 18 + 12 = 38.
  const quint32 exifAt = 8 + size(entries) + (exif.empty() ? 0 : 12);
  if (!exif.empty()) entries.push_back({0x8769, 4, 1, u32(exifAt)});
  QByteArray values;
  // Worked out after the pointer was added, so the size already includes it. With one entry, the
  // pointer and two Exif entries the values start at 8 + 30 + 30 = 68.
  const quint32 valuesAt = 8 + size(entries) + (exif.empty() ? 0 : size(exif));
  // Both directories put their long values into the same array, and each offset is taken from its
  // length at that moment. In the example above the model's 6 bytes lie at 68 and the next value
  // at 74.
  const auto directory = [&](const std::vector<RawEntry>& d) {
    QByteArray b = u16(quint16(d.size()));
    for (const RawEntry& e : d) {
      b += u16(e.tag) + u16(e.type) + u32(e.count);
      // Up to four bytes stand in the entry itself, filled up with zeros: a short 70 becomes 46 00
      // 00 00. An empty value also ends here, so an entry that claims 4000 bytes points to offset
      // 0 and runs past the end of its small block.
      if (e.value.size() <= 4) {
        b += e.value + QByteArray(4 - e.value.size(), '\0');
      } else {
        b += u32(valuesAt + quint32(values.size()));
        // An odd value gets one more byte, which keeps the next one at an even offset. The entry's
        // count does not include it.
        values += e.value + QByteArray(e.value.size() & 1, '\0');
      }
    }
    return b + u32(0);
  };
  // The header names the byte order, the number 42 and the first directory's offset, 8. The values
  // may only be appended after both directories are built, as building them is what fills the
  // array.
  QByteArray b = QByteArray("II*\0\x08\0\0\0", 8) + directory(entries);
  if (!exif.empty()) b += directory(exif);
  return b + values;
}

// The low byte comes first, so two of these make a LONG: Short(8) + Short(0) is 8 in four bytes.
QByteArray Short(quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }

// The orientation entries of a file's EXIF, as exiv2 reads them.
std::vector<long> OrientationTags(const QString& path) {
  // Gathers every entry with this key instead of looking up one, so that a repeated tag shows as
  // two. A file that exiv2 cannot read gives what was found before the failure, which may be
  // nothing.
  std::vector<long> tags;
  try {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    for (const Exiv2::Exifdatum& d : image->exifData())
      if (d.key() == "Exif.Image.Orientation") tags.push_back(d.toLong());
  } catch (const std::exception&) {
  }
  return tags;
}

}  // namespace

// Puts the same EXIF block into a JPEG and a PNG and converts them under both orientation choices.
// The size tells which turn the program made, and the tag must name the one that is left.
TEST_F(MetadataRender, NoOutputSaysATurnTheProgramDidNotShow) {
  // Tags the orientation reader does not take, or that readers take differently: each output
  // holds one Orientation, and it says what the program showed and left undone.
  const RawEntry model{0x0110, 2, 6, QByteArray("Vorcam", 6)};
  // Of a repeated tag the first counts, so 3 and then 6 read as 3. A LONG is accepted like a
  // SHORT, two values or none are not, and a tag in a second block is not looked at.
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
    int read;                           // the orientation the program shows
    std::vector<RawEntry> second = {};  // a second EXIF block after the first (APP1, eXIf)
  } cases[] = {
      {"70", {model, {0x0112, 3, 1, Short(70)}}, 1},
      {"65520", {model, {0x0112, 3, 1, Short(65520)}}, 1},
      {"repeated", {model, {0x0112, 3, 1, Short(3)}, {0x0112, 3, 1, Short(6)}}, 3},
      {"two values", {model, {0x0112, 3, 2, Short(6) + Short(6)}}, 1},
      {"no value", {model, {0x0112, 3, 0, {}}}, 1},
      {"undefined type", {model, {0x0112, 99, 1, Short(6)}}, 1},
      {"a LONG", {model, {0x0112, 4, 1, Short(8) + Short(0)}}, 8},
      {"a second block", {model}, 1, {model, {0x0112, 3, 1, Short(6)}}},
  };
  QImage image(kStored, QImage::Format_RGB32);
  image.fill(Qt::gray);
  const QByteArray jpeg = imaging::Encode(image, QStringLiteral("image/jpeg"));
  const QByteArray png = imaging::Encode(image, QStringLiteral("image/png"));
  for (const auto& c : cases) {
    const QByteArray block = RawExif(c.entries);
    // Each goes in right after the file's start: the second first.
    const QByteArray firstJpeg = c.second.empty() ? jpeg : testing::WithExifSegment(jpeg, RawExif(c.second));
    // Inserted before the block under test, which then lands in front of it and so is the first a
    // reader meets.
    const QByteArray firstPng = c.second.empty() ? png : testing::WithExifChunk(png, RawExif(c.second));
    ASSERT_TRUE(WriteBytes(Src("tagged.jpg"), testing::WithExifSegment(firstJpeg, block)));
    ASSERT_TRUE(WriteBytes(Src("tagged.png"), testing::WithExifChunk(firstPng, block)));
    for (const bool applied : {true, false}) {
      PhotoPolicy policy;
      policy.applyOrientation = applied;
      const RunContext run(policy);
      // After the turn nothing is left to do, so the tag says 1. Otherwise it repeats what the
      // program read, which for 70 or 65520 is 1 and not the source's number.
      const int said = applied ? 1 : c.read;
      for (const auto& [source, output] :
           {std::pair("tagged.jpg", "tagged.png"), std::pair("tagged.jpg", "tagged.webp"),
            std::pair("tagged.jpg", "tagged.tif"), std::pair("tagged.png", "tagged.jpg")}) {
        SCOPED_TRACE(std::string(c.what) + " to " + output + (applied ? "" : ", stored orientation"));
        QDir().mkpath(Out(""));
        const Format type = imaging::FormatOfName(QLatin1String(output));
        ASSERT_TRUE(jobs::ConvertPicture(run, Src(source), Out(output), type, true));
        // Only orientations from 5 to 8 swap the sides: the LONG of 8 gives 48 x 64, while the
        // repeated 3 turns the picture upside down and stays 64 x 48.
        const QSize seen = applied && c.read >= 5 ? kStored.transposed() : kStored;
        EXPECT_EQ(PictureSize(Out(output)), seen);
        const std::vector<long> tags = OrientationTags(Out(output));
        if (said == 1 && tags.empty()) continue;  // no tag says no turn
        // Compared as a whole list, so a second Orientation fails the test even if it says the
        // same.
        EXPECT_EQ(tags, std::vector<long>{said});
      }
    }
  }
}

// Each broken entry reaches a TIFF in two ways: from the EXIF block of a JPEG, and from the
// directory of a TIFF where it stands among the tags that describe the pixels.
TEST_F(MetadataRender, EveryWrittenTiffReadsBack) {
  // Tags no reader takes, copied from a source, must not make the output one that no reader opens.
  const RawEntry model{0x0110, 2, 6, QByteArray("Vorcam", 6)};
  // None of these turns the picture. Where the orientation is repeated, the 1 comes first, so the
  // outputs keep the stored size.
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
  } cases[] = {
      {"orientation 70", {model, {0x0112, 3, 1, Short(70)}}},
      {"orientation 65520", {model, {0x0112, 3, 1, Short(65520)}}},
      {"repeated tag", {{0x010F, 2, 4, QByteArray("Vor", 4)}, {0x010F, 2, 4, QByteArray("Cam", 4)}, model}},
      {"repeated orientation", {model, {0x0112, 3, 1, Short(1)}, {0x0112, 3, 1, Short(6)}}},
      {"no value", {{0x010F, 2, 0, {}}, model}},
      {"no short value", {model, {0x0131, 3, 0, {}}}},
      {"type 0", {{0x010F, 0, 4, QByteArray("Vor", 4)}, model}},
      {"type 99", {{0x010F, 99, 4, QByteArray("Vor", 4)}, model}},
      {"unknown tag of type 99", {model, {0xC0DE, 99, 2, Short(1)}}},
      {"wrong type", {model, {0x0128, 2, 4, QByteArray("in", 3)}}},
      {"resolution of no value", {model, {0x011A, 5, 0, {}}}},
      {"value past the end", {model, {0x013B, 2, 4000, {}}}},
  };
  // 19 characters and the closing NUL, which an ASCII value counts as well.
  const QByteArray taken("2024:05:06 07:08:09", 20);
  const RawEntry date{0x9003, 2, 20, taken};
  // These go into the Exif directory, which the writer of the output has to handle apart from the
  // main one. A sound date stands in each, beside or ahead of the broken entry.
  const struct {
    const char* what;
    std::vector<RawEntry> entries;
  } inExif[] = {
      {"type 99", {{0x9004, 99, 20, taken}, date}},
      {"no value", {date, {0x9204, 10, 0, {}}}},
      {"repeated tag", {date, {0x9003, 2, 20, taken}}},
      {"unknown tag of type 0", {date, {0xC0DE, 0, 1, Short(1)}}},
  };
  QImage image(kStored, QImage::Format_RGB32);
  image.fill(Qt::gray);
  const QByteArray jpeg = imaging::Encode(image, QStringLiteral("image/jpeg"));
  QDir().mkpath(Out(""));
  // Both tables end up as named blocks, so one loop can run them through the same conversion.
  std::vector<std::pair<std::string, QByteArray>> blocks;
  for (const auto& c : cases) blocks.emplace_back(c.what, RawExif(c.entries));
  for (const auto& c : inExif)
    blocks.emplace_back(std::string("Exif directory: ") + c.what, RawExif({model}, c.entries));
  for (const auto& [what, block] : blocks) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteBytes(Src("tagged.jpg"), testing::WithExifSegment(jpeg, block)));
    ASSERT_TRUE(jobs::ConvertPicture({}, Src("tagged.jpg"), Out("tagged.tif"), Format::Tiff, true));
    EXPECT_TRUE(testing::TiffReadsBack(Out("tagged.tif")));
    EXPECT_EQ(PictureSize(Out("tagged.tif")), kStored);
  }

  // The same tags in a TIFF source's own directory, beside its layout: a 4 x 2 grey picture.
  const auto u32 = [](quint32 v) { return Short(quint16(v & 0xFFFF)) + Short(quint16(v >> 16)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("TIFF source: ") + c.what);
    // Builds the header and directory for pixels that start at the given offset. The offset has to
    // be known before the directory that holds it is finished, so this is called twice.
    const auto tiff = [&](quint32 pixelsAt) {
      // The least a grey TIFF needs: 4 x 2 pixels of 8 bits, not compressed, black as 0, one
      // sample each, and one strip of two rows and 8 bytes.
      std::vector<RawEntry> entries = {
          {0x0100, 3, 1, Short(4)}, {0x0101, 3, 1, Short(2)}, {0x0102, 3, 1, Short(8)},
          {0x0103, 3, 1, Short(1)}, {0x0106, 3, 1, Short(1)}, {0x0111, 4, 1, u32(pixelsAt)},
          {0x0115, 3, 1, Short(1)}, {0x0116, 3, 1, Short(2)}, {0x0117, 4, 1, u32(8)}};
      entries.insert(entries.end(), c.entries.begin(), c.entries.end());
      // A directory's tags must ascend. The sort is stable, as an ordinary one could swap repeated
      // tags and so change which of them is the first.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const RawEntry& a, const RawEntry& b) { return a.tag < b.tag; });
      return RawExif(entries);
    };
    // Only the length of this one is used. The strip's offset is a LONG inside its entry and takes
    // four bytes whatever its value, so the second call gives a directory of the same length, with
    // the pixels right behind it.
    const QByteArray layout = tiff(0);
    ASSERT_TRUE(WriteBytes(Src("tagged.tif"),
                           tiff(quint32(layout.size())) + QByteArray("\x10\x40\x80\xC0\x20\x50\x90\xF0", 8)));
    ASSERT_EQ(PictureSize(Src("tagged.tif")), QSize(4, 2));
    // A crop and not a conversion, since a TIFF converted to TIFF is copied and would not be
    // written anew. One column goes from the left, 4 x 2 to 3 x 2.
    ASSERT_TRUE(jobs::CropPicture({}, Src("tagged.tif"), Out("cropped.tif"), {1, 0, 0, 0}, true));
    EXPECT_TRUE(testing::TiffReadsBack(Out("cropped.tif")));
    EXPECT_EQ(PictureSize(Out("cropped.tif")), QSize(3, 2));
  }
}

// Saves the picture with camera metadata and a Display P3 profile, then scales it by half in each
// type. Both have to arrive, the profile byte for byte.
TEST_F(MetadataRender, TheColourProfileStaysBesideTheMetadata) {
  imaging::PhotoMeta carried = testing::CameraPhotoMeta();
  carried.icc = testing::DisplayP3Profile();
  for (const char* name : {"p3.jpg", "p3.png", "p3.tif"}) {
    ASSERT_EQ(imaging::Save(QImage(Src("a.jpg")), Src(name),
                            imaging::EncoderMime(imaging::FormatOfName(name)), nullptr, carried),
              imaging::SaveStatus::Ok);
    // The same name serves as label, source and output; the two files lie in different
    // directories.
    const Route route{
        name,
        name,
        name,
        [](const RunContext& r, auto s, auto o) { return ThumbPercentFast(r, s, o, 50, 50, true); },
        {kSeen.width() / 2, kSeen.height() / 2}};
    EXPECT_EQ(Run(route).model, QLatin1String(testing::kModel)) << name;
    // Read with Qt's own reader, so the profile is checked as another program would find it.
    QImageReader reader(Out(name));
    EXPECT_EQ(reader.read().colorSpace().iccProfile(), carried.icc) << name;
  }
}

// Two reasons for an output without metadata: a type with no place for it, and a policy that keeps
// nothing.
TEST_F(MetadataRender, NothingIsCarriedWhereTheTypeCannotHoldItOrStrippingIsAsked) {
  const std::pair<const char*, Format> noRoom[] = {
      {"a.jpg", Format::Bmp}, {"a.png", Format::Gif}, {"a.tif", Format::Bmp}};
  for (const auto& [source, target] : noRoom) {
    const QString output = Out(source) + imaging::OutputExtension(*imaging::TypeOf(target));
    QDir().mkpath(QFileInfo(output).absolutePath());
    ASSERT_TRUE(jobs::ConvertPicture({}, Src(source), output, target, true)) << source;
    EXPECT_FALSE(ReadBytes(output).contains("Vorcam")) << source;
  }
  PhotoPolicy strip;
  strip.keepMetadata = false;
  const RunContext run(strip);
  for (const Route& route : Routes()) {
    // The metadata returned is not needed, but Run's checks of success and size still count.
    Run(route, run);
    // The raw bytes are searched because a leftover in a place that ReadFoundMeta does not look at
    // would otherwise go unnoticed.
    const QByteArray bytes = ReadBytes(Out(route.output));
    EXPECT_FALSE(bytes.contains("Vorcam") || bytes.contains("harbour") || bytes.contains("Rating") ||
                 bytes.contains(testing::kCity))
        << route.name;
  }
}

// The position is stated in several places at once, so each is checked, and the city's name is
// also looked for in the raw bytes. Camera, rating, keyword and fitted sizes have to stay as
// without the option.
TEST_F(MetadataRender, StrippingGpsTakesOnlyThePosition) {
  PhotoPolicy policy;
  policy.stripGps = true;
  const RunContext run(policy);
  for (const Route& route : Routes()) {
    const FoundMeta found = Run(route, run);
    EXPECT_FALSE(found.gps || found.xmpGps || found.place) << route.name;
    EXPECT_FALSE(ReadBytes(Out(route.output)).contains(testing::kCity)) << route.name;
    EXPECT_EQ(found.model, QLatin1String(testing::kModel)) << route.name;
    EXPECT_EQ(found.rating, QLatin1String(testing::kRating)) << route.name;
    EXPECT_EQ(found.keyword, QLatin1String(testing::kKeyword)) << route.name;
    EXPECT_EQ(found.pixels, route.made) << route.name;
  }
}

TEST_F(MetadataRender, TheStoredOrientationStaysWhenThePixelsAreNotTurned) {
  PhotoPolicy policy;
  policy.applyOrientation = false;
  const RunContext run(policy);
  // The expected sizes now come from the stored 64 x 48: half is 32 x 24, and a width of 16 gives
  // a height of 12.
  for (const Route& route : Routes(kStored)) {
    const FoundMeta found = Run(route, run);
    // Both places still say 6, because the scaled or cropped pixels lie as the source's did and
    // viewers have yet to turn them. If the two differed, readers of one and of the other would
    // show different pictures.
    EXPECT_EQ(found.orientation, 6) << route.name;
    EXPECT_EQ(found.xmpOrientation, 6) << route.name;
    // The XMP's sizes are fitted whether or not anything else in it changes.
    EXPECT_EQ(found.pixels, route.made) << route.name;
    EXPECT_EQ(found.xmpPixels, route.made) << route.name;
  }
}

// Two requests that change nothing: a conversion to the type the file already has, and a width it
// already has. With nothing to strip, the output is the source's own bytes.
TEST_F(MetadataRender, CopiesStayByteForByte) {
  QDir().mkpath(Out(""));
  for (const char* name : {"a.jpg", "a.png", "a.tif"}) {
    const Format type = imaging::FormatOfName(QLatin1String(name));
    ASSERT_TRUE(jobs::ConvertPicture({}, Src(name), Out(name), type, true)) << name;
    EXPECT_EQ(ReadBytes(Out(name)), ReadBytes(Src(name))) << name;
    const QString same = Out(name) + QStringLiteral(".w") + imaging::OutputExtension(*imaging::TypeOf(type));
    // The width meant is that of the turned picture, 48. The stored 64 would be a real change of
    // size and lead to a new encoding.
    ASSERT_TRUE(ThumbWOrHFast({}, Src(name), same, Side::Width, kSeen.width(), true, false)) << name;
    EXPECT_EQ(ReadBytes(same), ReadBytes(Src(name))) << name;
  }
}

TEST_F(MetadataRender, TurnsOfHeifContainersAreNotCarriedTwice) {
  // A phone's HEIC states its turn twice, in irot and in the EXIF tag. A HEIF file may also have an
  // EXIF tag and no irot, which its viewers pass over. Outputs of every type that carries metadata
  // must show what the program showed, under either orientation choice.
  const QImage seen = testing::SeenRamp({24, 16});
  // The camera's usual metadata with the orientation exchanged.
  const auto camera = [](int tag) {
    testing::CameraMeta meta;
    meta.orientation = tag;
    return testing::CameraPhotoMeta(meta);
  };
  // The pixels are stored so that irot brings them back to the picture as seen. The tag is set
  // independently, which allows the two to agree or the tag to stand alone.
  const auto heif = [&](heif_compression_format compression, int irot, int tag) {
    return testing::MakeHeif({{testing::StoredFor(seen, irot), irot, camera(tag)}}, compression);
  };
  // Where only the tag asks for a turn, irot is 1 and the pixels are stored as seen, so a program
  // that obeyed the tag would show the picture wrongly.
  const std::tuple<const char*, const char*, QByteArray, QImage> sources[] = {
      {"heic, irot and tag 6", "p6.heic", heif(heif_compression_HEVC, 6, 6), seen},
      {"heic, irot and tag 3", "p3.heic", heif(heif_compression_HEVC, 3, 3), seen},
      {"heic, tag 8 only", "t8.heic", heif(heif_compression_HEVC, 1, 8), seen},
      // libavif writes irot and imir for the EXIF tag it is given, as avifenc does.
      {"avif, irot and tag 8", "p8.avif",
       imaging::Encode(testing::StoredFor(seen, 8), QStringLiteral("image/avif"), camera(8)), seen},
      {"avif, tag 6 only", "t6.avif", heif(heif_compression_AV1, 1, 6), seen},
  };
  for (const bool applied : {true, false}) {
    PhotoPolicy policy;
    policy.applyOrientation = applied;
    const RunContext run(policy);
    for (const auto& [name, file, bytes, look] : sources) {
      ASSERT_FALSE(bytes.isEmpty()) << name;
      ASSERT_TRUE(WriteBytes(Src(file), bytes));
      for (const Format target : {Format::Jpeg, Format::Png, Format::Tiff, Format::Webp, Format::Avif}) {
        const QString output = Out(file) + imaging::OutputExtension(*imaging::TypeOf(target));
        SCOPED_TRACE(std::string(name) + " to " + output.toStdString() +
                     (applied ? "" : ", stored orientation"));
        QDir().mkpath(QFileInfo(output).absolutePath());
        ASSERT_TRUE(jobs::ConvertPicture(run, Src(file), output, target, true));
        // Shown as viewers show it: turned by whatever the output says.

        const QImage shown = imaging::Source::FromFile(output).Decode().Pixels();
        EXPECT_EQ(shown.size(), look.size());
        // After a wrong size the corners could lie outside the picture, so the rest is passed
        // over.
        if (shown.size() != look.size()) continue;
        const int r = look.width() - 1, b = look.height() - 1;
        // The corners catch what the size cannot: 24 x 16 upside down or mirrored is still 24 x
        // 16. The tolerance of 40 leaves room for the losses of two encodings.
        for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
          EXPECT_TRUE(testing::Near(shown.pixel(p), look.pixel(p), 40)) << p.x() << "," << p.y();
      }
    }
  }
}

// A TIFF of the picture with the XMP packet in its tag, written by libtiff as it comes.
bool WriteTiffWithXmp(const QString& path, const QImage& image, const QByteArray& xmp) {
  // The tag has no fixed length, so libtiff takes the number of bytes ahead of the pointer.
  return testing::WriteRgbTiff(path, image, [&xmp](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, uint32_t(xmp.size()), xmp.constData());
  });
}

// Each source gets the packet as raw bytes and is converted to JPEG and PNG. The outputs are
// searched for the same bytes, since a parser that refuses the packet could not find the rating.
TEST_F(MetadataRender, AnXmpPacketTheParserRejectsGoesOnAsItCameFromEveryType) {
  // Photo tools write packets that the XMP toolkit refuses (here a property given twice); the
  // rating in them is still the photographer's.
  const QByteArray xmp =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
      "<xmp:Rating>3</xmp:Rating><xmp:Rating>3</xmp:Rating></rdf:Description></rdf:RDF></x:xmpmeta>";
  QImage image(kStored, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  imaging::PhotoMeta meta;
  meta.xmp = xmp;
  for (const char* name : {"x.jpg", "x.png", "x.webp", "x.avif"}) {
    ASSERT_EQ(imaging::Save(image, Src(name),
                            imaging::EncoderMime(imaging::FormatOfName(QLatin1String(name))), nullptr, meta),
              imaging::SaveStatus::Ok)
        << name;
  }
  ASSERT_TRUE(WriteTiffWithXmp(Src("x.tif"), image, xmp));
  for (const char* name : {"x.jpg", "x.png", "x.webp", "x.avif", "x.tif"}) {
    // Makes sure that the packet got into the source unchanged; without that, a failure further
    // down could not be laid to the conversion.
    ASSERT_TRUE(ReadBytes(Src(name)).contains("<xmp:Rating>3</xmp:Rating>")) << name;
    for (const Format target : {Format::Jpeg, Format::Png}) {
      const QString output = Out(name) + imaging::OutputExtension(*imaging::TypeOf(target));
      QDir().mkpath(QFileInfo(output).absolutePath());
      ASSERT_TRUE(jobs::ConvertPicture({}, Src(name), output, target, true)) << name;
      EXPECT_TRUE(ReadBytes(output).contains("<xmp:Rating>3</xmp:Rating>"))
          << name << " to " << output.toStdString();
    }
  }
}

// A JPEG segment as it would stand after the start of image.
QByteArray Segment(int code, const QByteArray& data) {
  // As for other segments, the length counts itself but not the marker: the 14 letters of a
  // comment give 16, written as 00 10.
  const int length = int(data.size()) + 2;
  return QByteArray(1, '\xFF') + char(code) + char(length >> 8) + char(length & 0xFF) + data;
}

// The stored pixels, neither turned nor converted.
QImage StoredPixels(const QString& path) {
  PhotoPolicy plain;
  plain.applyOrientation = false;
  plain.keepMetadata = false;
  QImage pixels = imaging::Source::FromFile(path, RunContext(plain)).Decode().Pixels();
  // Cleared for source and copy alike, so that a copy stripped of its profile can still compare
  // equal in its pixels.
  pixels.setColorSpace(QColorSpace());  // a PNG reader's tag of the profile, not its pixels
  return pixels;
}

// Copies (a conversion to the same type, a side already at its size, a skipped picture) are
// stripped like written outputs, from their own bytes: the pictures stay exactly as stored.
TEST_F(MetadataRender, CopiesAreStrippedLosslesslyAsTheRunAsks) {
  // Each source gets camera metadata and a profile, and some get extra places where metadata can
  // hide. Three kinds of copy are then made under four policies and compared with the source pixel
  // for pixel.
  imaging::PhotoMeta carried = testing::CameraPhotoMeta();
  carried.icc = testing::DisplayP3Profile();
  QImage image = testing::SeenRamp(kStored);
  std::vector<const char*> names;
  for (const char* name : {"c.jpg", "c.png", "c.tif", "c.webp", "c.gif", "c.avif", "c.heic"}) {
    const Format type = imaging::FormatOfName(QLatin1String(name));
    if (!imaging::Writes(*imaging::TypeOf(type))) continue;  // HEIC where the system encodes no HEVC
    ASSERT_EQ(imaging::Save(image, Src(name), imaging::EncoderMime(type), nullptr, carried),
              imaging::SaveStatus::Ok)
        << name;
    names.push_back(name);
  }
  // What cameras and editors add besides: a comment, a second picture after the end (with EXIF of
  // its own), a text chunk, GIF's comment and XMP blocks.
  QByteArray jpeg = ReadBytes(Src("c.jpg"));
  // The file is read a second time before it is overwritten, so the picture behind the end is a
  // complete JPEG with metadata of its own.
  jpeg = jpeg.left(2) + Segment(0xFE, "Vorcam comment") + jpeg.mid(2) + ReadBytes(Src("c.jpg"));
  ASSERT_TRUE(WriteBytes(Src("c.jpg"), jpeg));
  QByteArray png = ReadBytes(Src("c.png"));
  // 13 bytes of data, the keyword with its NUL and the name, stand between the length and type in
  // front and the checksum behind: 25 in all.
  const QByteArray text("\0\0\0\x0dtEXtAuthor\0Vorcam\x00\xc6\x75\xba", 25);
  // Put before the first pixel chunk; the step of four bytes back passes over that chunk's length.
  png.insert(png.indexOf("IDAT") - 4, text);
  // ImageMagick also writes each property of the metadata as a text chunk of its own name.
  png = testing::WithPngChunk(png,
                              testing::PngChunk("tEXt", QByteArray("exif:GPSLatitude\0"
                                                                   "48/1, 51/1, 0/1",
                                                                   32)),
                              true);
  // After the keyword's NUL comes the compression method, 0, and then a zlib stream. qCompress
  // puts four bytes of length in front of the stream, which PNG does not know, so they are cut
  // off.
  png = testing::WithPngChunk(
      png, testing::PngChunk("zTXt", QByteArray("photoshop:City\0\0", 16) + qCompress(testing::kCity).mid(4)),
      true);
  // The first NUL ends the keyword. The next two bytes say that the text is not compressed, and
  // the last two end an empty language and an empty translated keyword.
  png = testing::WithPngChunk(
      png, testing::PngChunk("iTXt", QByteArray("Iptc4xmpCore:Location\0\0\0\0\0", 26) + testing::kCity),
      true);
  ASSERT_TRUE(WriteBytes(Src("c.png"), png));
  QByteArray gif = ReadBytes(Src("c.gif"));
  // The global colour table is there only if the high bit of byte 10 is set, and its size comes
  // from the low three bits: 7 gives 3 << 8, or 768 bytes. The blocks must follow it, behind the
  // 13 bytes of header and screen description.
  const int table = (gif[10] & 0x80) ? 3 << ((gif[10] & 7) + 1) : 0;
  // A comment block of 10 bytes and an application block of 24, each with its text in one counted
  // sub-block and a zero to end it.
  gif.insert(13 + table, QByteArray("\x21\xFE\x06Vorcam\0\x21\xFF\x0BXMP DataXMP\x08GPS City\0", 34));
  ASSERT_TRUE(WriteBytes(Src("c.gif"), gif));

  struct Case {
    const char* name;
    PhotoPolicy policy;
  };
  std::vector<Case> cases(4);
  cases[0].name = "nothing kept";
  cases[0].policy.keepMetadata = false;
  cases[1].name = "nothing kept, stored orientation";
  cases[1].policy.keepMetadata = false;
  cases[1].policy.applyOrientation = false;
  cases[2].name = "no position";
  cases[2].policy.stripGps = true;
  cases[3].name = "plain copies";
  // This policy asks for both kinds of stripping and for plain copies too; the copies must win,
  // and the outputs equal their sources.
  cases[3].policy.keepMetadata = false;
  cases[3].policy.stripGps = true;
  cases[3].policy.plainCopies = true;
  QDir().mkpath(Out(""));
  for (const Case& c : cases) {
    const RunContext run(c.policy);
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + ", " + c.name);
      const Format type = imaging::FormatOfName(QLatin1String(name));
      const QString ext = imaging::OutputExtension(*imaging::TypeOf(type));
      const QString converted = Out(name) + QStringLiteral(".c") + ext;
      const QString same = Out(name) + QStringLiteral(".w") + ext;
      const QString smaller = Out(name) + QStringLiteral(".s") + ext;
      // Asked under the run's own policy, because the orientation choice decides which side is the
      // width. The request below then finds the side already at its size.
      const int width = imaging::Source::FromFile(Src(name), run).Size().width();
      ASSERT_TRUE(jobs::ConvertPicture(run, Src(name), converted, type, true));
      ASSERT_TRUE(ThumbWOrHFast(run, Src(name), same, Side::Width, width, true, false));
      // A width of 1000 is beyond these pictures, so the call reports that it was skipped. An
      // output is still expected, as the loop below reads it with the other two.
      EXPECT_EQ(ThumbWOrHFast(run, Src(name), smaller, Side::Width, 1000, true, true).Cause(),
                imaging::Failure::Skipped);
      for (const QString& output : {converted, same, smaller}) {
        SCOPED_TRACE(output.toStdString());
        const QByteArray bytes = ReadBytes(output);
        if (c.policy.plainCopies) {
          EXPECT_EQ(bytes, ReadBytes(Src(name)));
          continue;
        }
        // Equal pixels even for JPEG, where decoding and encoding again would change some of them.
        EXPECT_EQ(StoredPixels(output), StoredPixels(Src(name)));
        // Also finds the keywords of the text chunks, and so the compressed chunk whose city
        // cannot be seen in the raw bytes.
        EXPECT_FALSE(bytes.contains("GPS") || bytes.contains(testing::kCity) ||
                     bytes.contains("photoshop:City"))
            << bytes.toStdString();
        // For GIF the checks of pixels and raw bytes are all; the fields looked at below are not
        // expected of it.
        if (type == Format::Gif) continue;
        const FoundMeta found = ReadFoundMeta(output);
        EXPECT_FALSE(found.gps || found.xmpGps || found.place);
        // Read the way the program reads it. Its orientation must be 6 even when nothing is kept:
        // the copy's pixels are not turned, so without the tag it would be shown lying on its
        // side.
        const imaging::PhotoMeta meta = imaging::Source::FromFile(output, run).Meta();
        if (!c.policy.keepMetadata) {
          EXPECT_FALSE(found.Any() || bytes.contains("Vorcam") || bytes.contains("harbour"))
              << bytes.toStdString();
          EXPECT_TRUE(meta.icc.isEmpty());
        } else {
          // As the program reads them (exiv2 reads no HEIC).
          EXPECT_TRUE(meta.exif.contains(testing::kModel));
          EXPECT_TRUE(meta.xmp.contains("Rating"));
          // Compared with the source and not with a fixed keyword, so a type for which none is
          // found there must give none here either.
          EXPECT_EQ(found.keyword, ReadFoundMeta(Src(name)).keyword);
          EXPECT_EQ(meta.icc, carried.icc);
        }
        // Shown as its source shows.
        EXPECT_EQ(meta.orientation, 6);
      }
    }
  }
}

// Puts broken EXIF or XMP into a good JPEG and scales it with and without stripping the position.
// The picture must come out at its right size either way.
TEST_F(MetadataRender, DamagedMetadataNeverFailsThePicture) {
  // Orientation 1, so the expected size does not depend on how much of the damaged block can still
  // be read.
  testing::CameraMeta upright;
  upright.orientation = 1;
  const QByteArray exif = testing::CameraExifBlock(Exiv2::littleEndian, upright);
  QByteArray pointingOut = exif;
  pointingOut[4] = '\x7F';  // the first directory far beyond the end
  QImage image(kStored, QImage::Format_RGB32);
  image.fill(Qt::gray);
  const QByteArray plain = imaging::Encode(image, QStringLiteral("image/jpeg"));
  const std::pair<const char*, QByteArray> damaged[] = {
      {"garbage", QByteArray("Exif\0\0", 6) + QByteArray(300, '\x5A')},
      {"cut in half", QByteArray("Exif\0\0", 6) + exif.left(exif.size() / 2)},
      {"directory out of the block", QByteArray("Exif\0\0", 6) + pointingOut},
      {"xmp", QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta><rdf:RDF><GPS"},
  };
  for (const auto& [name, app1] : damaged) {
    const QString source = Src("damaged.jpg");
    // Each case also gets a Photoshop segment that breaks off right after a resource's number,
    // before its name, size and data, so the IPTC reader meets damage as well.
    ASSERT_TRUE(WriteBytes(source, plain.left(2) + Segment(0xE1, app1) +
                                       Segment(0xED, QByteArray("Photoshop 3.0\0"
                                                                "8BIM\x04\x04",
                                                                20)) +
                                       plain.mid(2)));
    for (bool stripGps : {false, true}) {
      PhotoPolicy policy;
      policy.stripGps = stripGps;
      const RunContext run(policy);
      const QString output = Out("damaged.png");
      QDir().mkpath(QFileInfo(output).absolutePath());
      ASSERT_TRUE(ThumbPercentFast(run, source, output, 50, 50, true)) << name;
      EXPECT_EQ(PictureSize(output), QSize(32, 24)) << name;
      // The damaged XMP ends in the letters GPS. When the position is to go, a packet that cannot
      // be parsed may not be passed on as it came; without the option nothing is asked of it here.
      EXPECT_FALSE(stripGps && ReadBytes(output).contains("GPS")) << name;
    }
  }
}

}  // namespace
}  // namespace vorlanta::render
