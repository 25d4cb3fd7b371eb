// Pictures stored turned, with an EXIF orientation: every decode, and every job's sizes, margins
// and positions, refer to the picture as a viewer shows it, unless the run keeps the stored one.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <thread>
#include <vector>

#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"
#include "jobs/ConvertJob.h"
#include "jobs/Jobs.h"
#include "picture/Orientation.h"
#include "picture/Picture.h"
#include "support/OrientedPictures.h"
#include "support/PhotoTypes.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"
#include "support/TiffFiles.h"

namespace vorlanta::jobs {
namespace {

using testing::ScriptedUi;
using testing::SeenRamp;
using testing::StoredFor;

// No side is a multiple of 8: a reduced JPEG decode ends in partial blocks, whose place the turn
// moves to another edge.
const QSize kSeen(52, 36);

bool WriteOrientedTiff(const QString& path, const QImage& seen, int orientation) {
  return testing::WriteRgbTiff(path, StoredFor(seen, orientation), [orientation](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  });
}

struct Kind {
  const char* letter;  // the file names: j6.jpg, p6.png, t6.tif, h6.heic
  const char* extension;
  int decoded;  // how far a turned picture's decode may stray from the upright one's
  int made;     // and a job's output
};
// JPEG: the turned picture is coded in other blocks than the upright one, and the outputs are
// coded again. (A reduced decode placed without its turned partial blocks strays by 20 or more.)
// HEIC: a phone's photograph, turned by irot and imir; its outputs are HEIC again (coded at a lower
// quality, strays up to 19 at the edges of a fill or a mark), which must not be turned a second
// time when read back.
const Kind kKinds[] = {{"j", ".jpg", 6, 16}, {"p", ".png", 0, 2}, {"t", ".tif", 0, 2}, {"h", ".heic", 8, 24}};

QString Name(const Kind& kind, int orientation) {
  return QLatin1String(kind.letter) + QString::number(orientation);
}

bool WriteOriented(const QString& folder, const Kind& kind, int orientation) {
  const QImage seen = SeenRamp(kSeen);
  const QString path = folder + QLatin1Char('/') + Name(kind, orientation) + QLatin1String(kind.extension);
  if (QByteArray(kind.letter) == "t") return WriteOrientedTiff(path, seen, orientation);
  if (QByteArray(kind.letter) == "h")
    return testing::WriteBytes(
        path, testing::MakeHeif(StoredFor(seen, orientation), heif_compression_HEVC, orientation));
  const QByteArray bytes = QByteArray(kind.letter) == "j" ? testing::OrientedJpeg(seen, orientation)
                                                          : testing::OrientedPng(seen, orientation);
  return testing::WriteBytes(path, bytes);
}

int MaxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                       std::abs(p.blue() - q.blue())});
    }
  }
  return most;
}

int ReadBlock(const QByteArray& bytes, int (*read)(QIODevice&) = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return read ? read(buffer) : imaging::ExifOrientation(buffer, 0, bytes.size());
}

TEST(OrientationReader, TakesSoundTagsAndGivesOneForAnythingElse) {
  using testing::OrientationBlock;
  const QByteArray little = OrientationBlock(6), big = OrientationBlock(8, true);
  QByteArray asLong = OrientationBlock(3);
  asLong[12] = 4;  // LONG
  QByteArray nine = OrientationBlock(9), pastEnd = OrientationBlock(6), manyEntries = OrientationBlock(6);
  pastEnd[4] = char(0xF0);
  manyEntries[8] = manyEntries[9] = char(0xFF);
  manyEntries.truncate(22);
  // BigTIFF: 8-byte offsets and counts, 20-byte entries.
  QByteArray bigTiff(
      "II+\0\x08\0\0\0\x10\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\x12\x01\x03\0"
      "\x01\0\0\0\0\0\0\0\x05\0\0\0\0\0\0\0",
      44);
  const struct {
    const char* what;
    QByteArray block;
    int orientation;
  } cases[] = {{"little-endian", little, 6},
               {"big-endian", big, 8},
               {"with the Exif prefix", QByteArray("Exif\0\0", 6) + little, 6},
               {"a LONG value", asLong, 3},
               {"BigTIFF", bigTiff, 5},
               {"out of range", nine, 1},
               {"cut short", little.left(20), 1},
               {"directory past the end", pastEnd, 1},
               {"more entries counted than there are", manyEntries, 6},
               {"more entries counted, the one there cut", manyEntries.left(21), 1},
               {"no TIFF header", QByteArray("IX*\0\x08\0\0\0", 8) + little.mid(8), 1},
               {"empty", QByteArray(), 1}};
  for (const auto& c : cases) EXPECT_EQ(ReadBlock(c.block), c.orientation) << c.what;

  // In a file: a JPEG's only where viewers look, before the picture data.
  const QImage seen = SeenRamp({16, 8});
  const QByteArray jpeg = testing::OrientedJpeg(seen, 6), png = testing::OrientedPng(seen, 7);
  EXPECT_EQ(ReadBlock(jpeg, imaging::JpegOrientation), 6);
  EXPECT_EQ(ReadBlock(png, imaging::PngOrientation), 7);
  const QByteArray plainJpeg = testing::Encoded(seen, "jpg");
  const int scan = plainJpeg.indexOf(QByteArray("\xFF\xDA", 2));
  const QByteArray segment = testing::WithExifSegment(QByteArray(2, '\0'), little).mid(2);  // the APP1 alone
  EXPECT_EQ(ReadBlock(plainJpeg.left(scan) + segment + plainJpeg.mid(scan), imaging::JpegOrientation), 6);
  EXPECT_EQ(ReadBlock(plainJpeg.left(scan + 2) + segment + plainJpeg.mid(scan + 2), imaging::JpegOrientation),
            1);
}

TEST(OrientationReader, FindsAPngsExifAfterItsPixelsAndInRawProfiles) {
  using testing::PngChunk;
  using testing::WithPngChunk;
  const QByteArray six = testing::OrientationBlock(6), three = testing::OrientationBlock(3, true);
  const QByteArray png = testing::Encoded(SeenRamp({16, 8}), "png");
  const QByteArray profile = testing::RawExifProfile(six);
  const QByteArray keyword("Raw profile type exif\0", 22);
  QByteArray damaged = profile;
  damaged.replace(damaged.size() - 6, 4, "zzzz");
  const struct {
    const char* what;
    QByteArray file;
    int orientation;
  } cases[] = {
      {"eXIf after the pixels", WithPngChunk(png, PngChunk("eXIf", six), true), 6},
      {"tEXt profile", WithPngChunk(png, PngChunk("tEXt", keyword + profile)), 6},
      {"zTXt profile after the pixels",
       WithPngChunk(png, PngChunk("zTXt", keyword + '\0' + qCompress(profile).mid(4)), true), 6},
      {"iTXt profile", WithPngChunk(png, PngChunk("iTXt", keyword + QByteArray("\0\0en\0\0", 6) + profile)),
       6},
      {"compressed iTXt profile",
       WithPngChunk(png, PngChunk("iTXt", keyword + QByteArray("\1\0\0\0", 4) + qCompress(profile).mid(4))),
       6},
      {"APP1 profile",
       WithPngChunk(png, PngChunk("tEXt", QByteArray("Raw profile type APP1\0", 22) + profile)), 6},
      {"eXIf before a profile",
       WithPngChunk(WithPngChunk(png, PngChunk("tEXt", keyword + profile)), PngChunk("eXIf", three), true),
       3},
      {"damaged profile", WithPngChunk(png, PngChunk("tEXt", keyword + damaged)), 1},
      {"damaged compression",
       WithPngChunk(png, PngChunk("zTXt", keyword + '\0' + qCompress(profile).mid(4, 20))), 1},
      {"another keyword", WithPngChunk(png, PngChunk("tEXt", QByteArray("Comment\0", 8) + profile)), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBlock(c.file, imaging::PngOrientation), c.orientation) << c.what;
}

class OrientationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    ASSERT_TRUE(QDir().mkpath(src_));
    for (const Kind& kind : kKinds) {
      for (int o = 1; o <= 8; ++o) ASSERT_TRUE(WriteOriented(src_, kind, o));
    }
  }
  QString Source(const Kind& kind, int o) const {
    return src_ + QLatin1Char('/') + Name(kind, o) + QLatin1String(kind.extension);
  }
  SourceList List() const { return ReadSourceList(src_, TypeFilter(), false); }

  QTemporaryDir dir_;
  QString src_;
};

TEST_F(OrientationTest, EveryDecodeIsThePictureAsSeen) {
  const QImage seen = SeenRamp(kSeen);
  for (const Kind& kind : kKinds) {
    const imaging::Source upright = imaging::Source::FromFile(Source(kind, 1));
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(Name(kind, o).toStdString());
      const imaging::Source source = imaging::Source::FromFile(Source(kind, o));
      EXPECT_EQ(source.Size(), kSeen);
      EXPECT_EQ(source.Meta().orientation, o);
      EXPECT_LE(MaxDifference(source.Decode().Pixels(), seen), kind.decoded);
      // The fast route: a reduced decode (partial blocks at the stored right and bottom), scaled.
      const QSize small(5, 3);
      EXPECT_EQ(source.Decode(small).Pixels().size(), source.DecodedSize(small));
      EXPECT_LE(MaxDifference(imaging::Thumbnail(source, small), imaging::Thumbnail(upright, small)),
                kind.decoded);
      const imaging::Picture forQuality = source.DecodeForQuality(QSizeF(13, 9));
      EXPECT_EQ(forQuality.Size(), kSeen);
      EXPECT_EQ(forQuality.Pixels().size(), source.DecodedSizeForQuality(QSizeF(13, 9)));
      EXPECT_LE(MaxDifference(source.DecodeForViewing(QSize()).Pixels(), seen), kind.decoded);
      const QRect part(5, 3, 30, 20);
      const imaging::Picture region = source.DecodeRegion(part);
      if (kind.letter == QByteArray("j")) {
        EXPECT_LE(MaxDifference(region.Pixels(), seen.copy(part)), kind.decoded);
      }
    }
  }
}

// Each job over all 24 pictures: every output has the size of the upright picture's output and
// its pixels, so margins, positions and sides were taken on the picture as seen.
TEST_F(OrientationTest, JobsWorkOnThePictureAsSeen) {
  const QString mark = dir_.filePath(QStringLiteral("mark.png"));
  QImage black(6, 6, QImage::Format_RGB32);
  black.fill(Qt::black);
  ASSERT_TRUE(black.save(mark));
  struct Job {
    const char* what;
    std::function<JobOutcome(const SourceList&, const QString& out, ScriptedUi&)> run;
    const char* affix;
    const char* extension;  // of the outputs; nullptr: the source's
    QSize size;
  };
  const Job jobs[] = {
      {"percent fast",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         PercentValues v;
         v.width = v.height = QStringLiteral("10");
         v.fast = true;
         v.output.folder = out;
         return RunPercentJob(list, v, ui);
       },
       "_s",
       nullptr,
       {5, 3}},
      {"percent high quality",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         PercentValues v;
         v.width = v.height = QStringLiteral("50");
         v.output.folder = out;
         return RunPercentJob(list, v, ui);
       },
       "_s",
       nullptr,
       {26, 18}},
      {"fixed size, fitted on a fill",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         PixelValues v;
         v.width = v.height = QStringLiteral("40");
         v.mode = PixelMode::Fill;
         v.output.folder = out;
         return RunPixelJob(list, v, ui);
       },
       "_s",
       nullptr,
       {40, 40}},
      {"width",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         WOrHValues v;
         v.direction = Direction::Width;
         v.width = QStringLiteral("26");
         v.fast = true;
         v.output.folder = out;
         return RunWOrHJob(list, v, ui);
       },
       "_s",
       nullptr,
       {26, 18}},
      {"conversion",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         ConvertValues v;
         v.target = imaging::Format::Bmp;
         v.output.folder = out;
         return RunConvertJob(list, v, ui);
       },
       "", ".bmp", kSeen},
      {"crop",
       [](const SourceList& list, const QString& out, ScriptedUi& ui) {
         CropValues v;
         v.left = QStringLiteral("5");
         v.top = QStringLiteral("3");
         v.right = v.bottom = QStringLiteral("0");
         v.output.folder = out;
         return RunCropJob(list, v, ui);
       },
       "_c",
       nullptr,
       {47, 33}},
      {"picture watermark, bottom right, at least 50 wide",
       [mark](const SourceList& list, const QString& out, ScriptedUi& ui) {
         WatermarkValues v;
         v.textMode = false;
         v.picture = mark;
         v.x = v.y = QStringLiteral("2");
         v.minWidth = QStringLiteral("50");
         v.output.folder = out;
         return RunWatermarkJob(list, v, ui);
       },
       "_w", nullptr, kSeen},
  };
  int n = 0;
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    const QString out = dir_.filePath(QStringLiteral("out%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(out));
    ScriptedUi ui;
    ASSERT_EQ(job.run(List(), out, ui), JobOutcome::Finished);
    for (const Kind& kind : kKinds) {
      const auto output = [&](int o) {
        const QString extension = QLatin1String(job.extension ? job.extension : kind.extension);
        return imaging::Load(out + QLatin1Char('/') + Name(kind, o) + QLatin1String(job.affix) + extension)
            .Pixels();
      };
      const QImage upright = output(1);
      ASSERT_EQ(upright.size(), job.size) << kind.extension;
      for (int o = 2; o <= 8; ++o) {
        SCOPED_TRACE(Name(kind, o).toStdString());
        EXPECT_LE(MaxDifference(output(o), upright), kind.made);
      }
    }
  }
}

// A conversion to the source's own type copies the file, whose tag still turns it: the size it
// reports is the seen one.
TEST_F(OrientationTest, CopyOfATurnedPictureHasTheSeenSize) {
  const QString out = dir_.filePath(QStringLiteral("copy.jpg"));
  const imaging::Outcome copied =
      jobs::ConvertPicture({}, Source(kKinds[0], 6), out, imaging::Format::Jpeg, false);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied.Size(), kSeen);
  EXPECT_EQ(testing::ReadBytes(out), testing::ReadBytes(Source(kKinds[0], 6)));
}

TEST_F(OrientationTest, KeptStoredOrientationIsThePictureAsStored) {
  imaging::PhotoPolicy stored;
  stored.applyOrientation = false;
  const imaging::RunContext asStored(stored);
  EXPECT_EQ(imaging::Source::Open(Source(kKinds[0], 6), asStored).Size(), kSeen.transposed());
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));
  PercentValues v;
  v.width = v.height = QStringLiteral("50");
  v.output.folder = out;
  RunOptions options;
  options.photo = stored;
  ScriptedUi ui;
  ASSERT_EQ(RunPercentJob(List(), v, ui, options), JobOutcome::Finished);
  const QImage expected = StoredFor(SeenRamp({26, 18}), 6);
  // The outputs keep the stored orientation tag: read as stored, they are the stored picture.
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    const QImage made = imaging::Load(out + QLatin1Char('/') + Name(kind, 6) + QStringLiteral("_s") +
                                          QLatin1String(kind.extension),
                                      asStored)
                            .Pixels();
    EXPECT_LE(MaxDifference(made, expected), 16);
  }
}

// Each run takes its own choices, also when runs go on side by side on other threads: one turns
// the pictures and writes JPEGs at a low quality, the other keeps them stored at a high quality.
TEST(RunChoices, TwoRunsAtOnceEachKeepTheirOwn) {
  QTemporaryDir dir;
  const QString src = dir.filePath(QStringLiteral("src"));
  ASSERT_TRUE(QDir().mkpath(src));
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(testing::WriteBytes(src + QStringLiteral("/n%1.jpg").arg(i),
                                    testing::OrientedJpeg(SeenRamp(kSeen), 6)));
  }
  struct Run {
    bool turn;
    int quality;
    QString out;
    JobOutcome outcome = JobOutcome::CheckFailed;
  };
  Run runs[] = {{true, 10, dir.filePath(QStringLiteral("turned"))},
                {false, 95, dir.filePath(QStringLiteral("stored"))}};
  std::vector<std::thread> threads;
  for (Run& run : runs) {
    ASSERT_TRUE(QDir().mkpath(run.out));
    threads.emplace_back([&run, &src] {
      PercentValues v;
      v.width = v.height = QStringLiteral("100");
      v.output.folder = run.out;
      RunOptions options;
      options.threads = 3;
      options.photo.applyOrientation = run.turn;
      options.photo.jpegQuality = run.quality;
      ScriptedUi ui;
      run.outcome = RunPercentJob(ReadSourceList(src, TypeFilter(), false), v, ui, options);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 6; ++i) {
    const QString name = QStringLiteral("/n%1_s.jpg").arg(i);
    const imaging::RunContext asStored(imaging::PhotoPolicy{false});
    // Read as stored: the turned run's pixels are upright, the other's as the file stores them.
    EXPECT_EQ(imaging::Source::Open(runs[0].out + name, asStored).Size(), kSeen) << i;
    EXPECT_EQ(imaging::Source::Open(runs[1].out + name, asStored).Size(), kSeen.transposed()) << i;
    EXPECT_LT(QFileInfo(runs[0].out + name).size(), QFileInfo(runs[1].out + name).size()) << i;
  }
  for (const Run& run : runs) EXPECT_EQ(run.outcome, JobOutcome::Finished);
}

}  // namespace
}  // namespace vorlanta::jobs

namespace vorlanta::jobs {
namespace {

// With the stored orientation kept, the pixels stay as stored and the output carries the turn as
// its type can (irot and imir in HEIF, the EXIF tag elsewhere), so that it shows as its source
// does; with metadata kept or not, from HEIC and AVIF sources turned by irot and imir, and a JPEG.
TEST(KeptOrientation, EveryOutputThatCanCarryTheTurnShowsAsItsSource) {
  QTemporaryDir dir;
  const QString src = dir.filePath(QStringLiteral("src"));
  ASSERT_TRUE(QDir().mkpath(src));
  const QImage seen = SeenRamp(kSeen);
  const int orientations[] = {2, 5, 6, 8};
  for (const int o : orientations) {
    const QImage stored = StoredFor(seen, o);
    ASSERT_TRUE(testing::WriteBytes(src + QStringLiteral("/h%1.heic").arg(o),
                                    testing::MakeHeif(stored, heif_compression_HEVC, o)));
    ASSERT_TRUE(testing::WriteBytes(src + QStringLiteral("/a%1.avif").arg(o),
                                    testing::MakeHeif(stored, heif_compression_AV1, o)));
    ASSERT_TRUE(testing::WriteBytes(src + QStringLiteral("/j%1.jpg").arg(o), testing::OrientedJpeg(seen, o)));
  }
  const imaging::Format targets[] = {imaging::Format::Jpeg, imaging::Format::Png, imaging::Format::Tiff,
                                     imaging::Format::Webp, imaging::Format::Avif};
  for (const bool keepMetadata : {true, false}) {
    RunOptions options;
    options.photo.applyOrientation = false;
    options.photo.keepMetadata = keepMetadata;
    const auto check = [&](const QString& out, const QString& name, QSize size, int o) {
      SCOPED_TRACE(name.toStdString());
      const imaging::Picture made = imaging::Load(out + QLatin1Char('/') + name);
      ASSERT_EQ(made.Size(), size);
      // Read as a viewer reads it: turned as the file says.
      const QImage expected = seen.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      EXPECT_LE(MaxDifference(made.Pixels(), expected), 40) << o;
      EXPECT_EQ(
          imaging::Source::Open(out + QLatin1Char('/') + name, imaging::RunContext(options.photo)).Size(),
          imaging::SwapsSides(o) ? size.transposed() : size);
    };
    int n = 0;
    for (const imaging::Format target : targets) {
      SCOPED_TRACE(std::string(imaging::TypeOf(target)->name) + (keepMetadata ? "" : ", metadata stripped"));
      const QString out = dir.filePath(QStringLiteral("out%1").arg(n++) + (keepMetadata ? "k" : "s"));
      ASSERT_TRUE(QDir().mkpath(out));
      ConvertValues v;
      v.target = target;
      v.output.folder = out;
      ScriptedUi ui;
      ASSERT_EQ(RunConvertJob(ReadSourceList(src, TypeFilter(), false), v, ui, options),
                JobOutcome::Finished);
      const QString extension = imaging::OutputExtension(*imaging::TypeOf(target));
      for (const int o : orientations) {
        for (const char* letter : {"h", "a", "j"})
          check(out, QLatin1String(letter) + QString::number(o) + extension, kSeen, o);
      }
    }
    // Outputs of the source's own type, made by other jobs: HEIC into HEIC among them.
    const QString out =
        dir.filePath(keepMetadata ? QStringLiteral("percent-k") : QStringLiteral("percent-s"));
    ASSERT_TRUE(QDir().mkpath(out));
    PercentValues v;
    v.width = v.height = QStringLiteral("50");
    v.output.folder = out;
    ScriptedUi ui;
    ASSERT_EQ(RunPercentJob(ReadSourceList(src, TypeFilter(), false), v, ui, options), JobOutcome::Finished);
    for (const int o : orientations) {
      check(out, QStringLiteral("h%1_s.heic").arg(o), kSeen / 2, o);
      check(out, QStringLiteral("a%1_s.avif").arg(o), kSeen / 2, o);
      check(out, QStringLiteral("j%1_s.jpg").arg(o), kSeen / 2, o);
    }
  }
}

}  // namespace
}  // namespace vorlanta::jobs
