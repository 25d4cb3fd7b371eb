// vorlanta-batch driven as a script would drive it.
#include <gtest/gtest.h>
#include <png.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "support/Batch.h"
#include "support/JpegQuality.h"
#include "support/OrientedPictures.h"
#include "support/PhotoMetadata.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::PictureSize;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WritePicture;

using Result = testing::BatchResult;
using testing::Batch;

// Gives each test a fresh temporary folder with three 200x100 pictures, two at the top of src and
// one in src/sub. The output folder is only named, not made, so a test either passes
// --create-output or creates it first. QTemporaryDir removes everything when the test ends.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on an incomplete
    // set of pictures. The folders are not made here; WritePicture has to create them.
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/a.jpg"), QSize(200, 100)));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/b.png"), QSize(200, 100)));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/sub/c.bmp"), QSize(200, 100)));
  }
  // Builds a command line that scales width and height differently, so that mixed-up axes would
  // show: 200x100 at 50% and 25% becomes 100x25. Further options go in front of the source folder,
  // which stays last.
  QStringList Percent(const QStringList& more) const {
    return QStringList{QStringLiteral("percent"), QStringLiteral("--width"), QStringLiteral("50"),
                       QStringLiteral("--height"), QStringLiteral("25")} +
           more + QStringList{src_};
  }

  QTemporaryDir dir_;
  QString src_;
  QString out_;
};

TEST_F(BatchTest, PrintsOneLinePerPictureThenTheFinalMessage) {
  // The long options, then their short forms.
  for (const QStringList& options :
       {QStringList{"--out", out_, "--create-output", "--threads", "2", "--quality", "90"},
        QStringList{"-o", out_, "--create-output", "-j", "2", "-q", "90"}}) {
    // Puts the second pass in the same state as the first: --create-output has a folder to make
    // again and no earlier output is in the way.
    QDir(out_).removeRecursively();
    const Result r = Batch(Percent(options));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared, so the lines must come in a fixed order although two threads
    // do the work.
    EXPECT_EQ(r.out, src_ + "/a.jpg创建缩略图成功！\n" + src_ + "/b.png创建缩略图成功！\n处理完成！\n");
    EXPECT_EQ(r.err, QString());
    // The default affix is "_s" behind the name, and the type of the source is kept.
    EXPECT_EQ(PictureSize(out_ + "/a_s.jpg"), QSize(100, 25));
    EXPECT_EQ(PictureSize(out_ + "/b_s.png"), QSize(100, 25));
    EXPECT_FALSE(QFile::exists(out_ + "/sub"));  // not walked without --subfolders
  }
}

TEST_F(BatchTest, SubfoldersTypesAndAffix) {
  // Made beforehand because --create-output is not passed here.
  QDir().mkpath(out_);
  const Result r = Batch(
      Percent({"--out", out_, "--subfolders", "--types", "bmp,png", "--affix", "t_", "--prefix", "--fast"}));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // a.jpg is left out by --types, while c.bmp comes in through --subfolders.
  EXPECT_EQ(r.out, src_ + "/sub/c.bmp创建缩略图成功！\n" + src_ + "/b.png创建缩略图成功！\n处理完成！\n");
  // The subfolder is repeated below the output folder, and --prefix puts the affix in front: c.bmp
  // becomes t_c.bmp rather than c_s.bmp.
  EXPECT_EQ(PictureSize(out_ + "/sub/t_c.bmp"), QSize(100, 25));
  EXPECT_EQ(PictureSize(out_ + "/t_b.png"), QSize(100, 25));
}

TEST_F(BatchTest, RefusedChecksGoToStandardErrorWithStatusTwo) {
  struct Case {
    QStringList arguments;
    QString message;
  };
  // The rows also fix the order of the checks. In the last one the output folder does not exist
  // either, yet the message is that there are no files, so the list of pictures is checked before
  // the folder. The question about creating the folder is printed as a refusal when
  // --create-output is absent.
  const Case cases[] = {
      // A refused value names its option and the value given, then the tab's message.
      {{"percent", "--width", "0", "--height", "5", "--out", out_, src_},
       "--width \"0\": 请正确设置缩略图创建规则！"},
      {{"percent", "--width", "5", "--height", "abc", "--out", out_, src_},
       "--height \"abc\": 请正确设置缩略图创建规则！"},
      {{"percent", "--height", "5", "--out", out_, src_}, "--width \"\": 请正确设置缩略图创建规则！"},
      {{"pixel", "--width", "2000", "--height", "5", "--out", out_, src_},
       "--width \"2000\": 请正确设置缩略图创建规则！"},
      {{"percent", "--width", "5", "--height", "5", src_}, "--out \"\": 请输入缩略图存放目录？"},
      {{"percent", "--width", "5", "--height", "5", "--out", out_, src_}, "缩略图输出路径不存在，是否创建？"},
      {{"percent", "--width", "5", "--height", "5", "--out", out_, "--types", "gif", src_},
       "没有需要创建缩略图的文件！"},
  };
  for (const Case& c : cases) {
    const Result r = Batch(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.message.toStdString();
    // Only the beginning is compared, which leaves room for further text after the message.
    EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << c.message.toStdString();
    // A refused job must not leave an output folder behind. It also keeps the rows independent,
    // since they share out_.
    EXPECT_FALSE(QFile::exists(out_));
  }
}

TEST_F(BatchTest, UsageErrorsAndHelp) {
  // Covers no arguments at all, an unknown job and option, and values that do not fit. The list
  // "jpeg,raw" has one good type and is refused all the same; 0 and 101 lie just outside the
  // quality range of 1 to 100; "percent --width 5" names no source folder; rename refuses an
  // option that other jobs accept.
  for (const QStringList& arguments :
       {QStringList{}, QStringList{"nosuchjob", src_}, Percent({"--bogus"}),
        Percent({"--overwrite", "maybe"}), Percent({"--types", "jpeg,raw"}), Percent({"--threads", "0"}),
        QStringList{"percent", "--width", "5"}, Percent({"--quality", "0"}), Percent({"--quality", "101"}),
        Percent({"--quality", "high"}), Percent({"--quality", ""}),
        QStringList{"rename", "--strip-metadata", src_}}) {
    const Result r = Batch(arguments);
    EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    // Usage errors belong on standard error alone, so that a script reading standard output gets
    // nothing it could take for a result.
    EXPECT_EQ(r.out, QString());
  }
  // The language is fixed because the text is compared below.
  const Result help = Batch({"percent", "--help", "--lang", "en"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: vorlanta-batch percent")) << help.out.toStdString();
  for (const char* option :
       {"--overwrite", "--keep-orientation", "--strip-metadata", "--strip-gps", "--quality <Q>"})
    EXPECT_TRUE(help.out.contains(option)) << option;
  EXPECT_FALSE(Batch({"rename", "--help"}).out.contains("--quality"));  // renaming writes no pictures
  EXPECT_EQ(Batch({"--help"}).exitCode, 0);
  // The short options: -h, -V, and -o, -q, -j for what they stand for.
  for (const QStringList& arguments : {QStringList{"-V"}, QStringList{"percent", "-V"}}) {
    const Result version = Batch(arguments);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("vorlanta-batch ")) << version.out.toStdString();
  }
  // Equal to the complete text of --help, not merely similar.
  EXPECT_EQ(Batch({"percent", "-h", "--lang", "en"}).out, help.out);
  for (const char* option :
       {"-o, --out <DIR>", "-q, --quality <Q>", "-j, --threads <N>", "-V, --version", "-h, --help"})
    EXPECT_TRUE(help.out.contains(option)) << option;
  const Result shortOptions = Batch(Percent({"-o", out_, "-q", "0"}));
  EXPECT_EQ(shortOptions.exitCode, 2);
  // The short form was given and the message names the long one, which shows that -q was read as
  // --quality.
  EXPECT_TRUE(shortOptions.err.contains("--quality")) << shortOptions.err.toStdString();
  const Result quality = Batch(Percent({"--out", out_, "--quality", "0"}));
  EXPECT_TRUE(
      quality.err.startsWith(QStringLiteral("vorlanta-batch percent: --quality 须为 1 到 100 之间的数\n")))
      << quality.err.toStdString();
}

// --quality is the JPEG encoder's quality; the photo choices of the window are options here.
TEST_F(BatchTest, QualityAndPhotoOptions) {
  // The expected numbers follow the usual libjpeg scaling of 16, the first entry of the standard
  // luminance table. Quality 10 scales by 5000 / 10 = 500%, giving 80; quality 95 scales by 200 -
  // 2 * 95 = 10%, giving 1.6, rounded to 2. Without the option the result is 8, as quality 75
  // gives: 50% of 16. The last row shows that the photo options leave the quality alone.
  const struct {
    QStringList options;
    int quantizer;  // of the output's first table: the quality written
  } cases[] = {
      {{}, 8},
      {{"--quality", "10"}, 80},
      {{"--quality=95"}, 2},
      {{"--quality", "10", "--keep-orientation", "--strip-metadata", "--strip-gps"}, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    // The cases write the same a_s.jpg one after another, so each has to replace the file of the
    // one before. The type name jpeg also covers the extension .jpg.
    const Result r = Batch(Percent(
        QStringList{"--out", out_, "--create-output", "--overwrite", "yes", "--types", "jpeg"} + c.options));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(testing::JpegFirstQuantizer(ReadBytes(out_ + "/a_s.jpg")), c.quantizer);
    EXPECT_EQ(PictureSize(out_ + "/a_s.jpg"), QSize(100, 25));
  }
}

// A picture stored turned with its EXIF orientation is taken as seen, or as stored with
// --keep-orientation.
TEST_F(BatchTest, KeepOrientationTakesThePictureAsStored) {
  const QString turned = dir_.filePath("turned");
  // Orientation 6 stands for a quarter turn, so a picture seen as 40x20 is stored as 20x40. At 50%
  // that gives 20x10 as seen and 10x20 as stored, and the size alone tells which was used.
  ASSERT_TRUE(WriteBytes(turned + "/t.png", testing::OrientedPng(testing::SeenRamp(QSize(40, 20)), 6)));
  for (const bool keep : {false, true}) {
    const Result r = Batch(QStringList{"percent", "--width", "50", "--height", "50", "--out", out_,
                                       "--create-output", "--overwrite", "yes", turned} +
                           (keep ? QStringList{"--keep-orientation"} : QStringList{}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(PictureSize(out_ + "/t_s.png"), keep ? QSize(10, 20) : QSize(20, 10)) << keep;
  }
}

// The metadata choices reach every worker: several pictures on several threads.
TEST_F(BatchTest, MetadataOptionsReachEveryPicture) {
  const QString photos = dir_.filePath("photos");
  for (const char* name : {"/1.jpg", "/2.jpg", "/3.tif", "/4.jpg"}) {
    // The picture must be there before its metadata is added to it.
    ASSERT_TRUE(WritePicture(photos + name, QSize(40, 30)));
    ASSERT_TRUE(testing::WriteCameraMetadata(photos + name));
  }
  // The row without options is needed as a control: it shows that metadata is carried over by
  // default, without which the two rows that strip it would prove nothing. --strip-gps must leave
  // the camera model in place, while --strip-metadata takes both.
  const struct {
    QStringList options;
    bool model, gps;
  } cases[] = {{{}, true, true}, {{"--strip-gps"}, true, false}, {{"--strip-metadata"}, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    const Result r = Batch(QStringList{"percent", "--width", "50", "--height", "50", "--threads", "4",
                                       "--out", out_, "--create-output", "--overwrite", "yes", photos} +
                           c.options);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"/1_s.jpg", "/2_s.jpg", "/3_s.tif", "/4_s.jpg"}) {
      const testing::FoundMeta found = testing::ReadFoundMeta(out_ + name);
      EXPECT_EQ(!found.model.isEmpty(), c.model) << name;
      // The position counts as present if either place holds it, so stripping passes only when
      // both are gone.
      EXPECT_EQ(found.gps || found.xmpGps, c.gps) << name;
    }
  }
}

TEST_F(BatchTest, OverwritePolicies) {
  QDir().mkpath(out_);
  struct Case {
    QStringList policy;
    int exitCode;
    bool replaced;
  };
  // Status 1 means the job ran but a picture failed, unlike status 2 for a job that was refused.
  // No policy at all behaves like "no".
  const Case cases[] = {
      {{}, 1, false},
      {{"--overwrite", "no"}, 1, false},
      {{"--overwrite", "ask"}, 1, false},  // standard input is no terminal
      {{"--overwrite", "yes"}, 0, true},
  };
  for (const Case& c : cases) {
    // Each policy starts from the same state: one output that exists with known contents and one
    // that does not.
    ASSERT_TRUE(WriteBytes(out_ + "/a_s.jpg", "old"));
    QFile::remove(out_ + "/b_s.png");
    const Result r = Batch(Percent(QStringList{"--out", out_} + c.policy));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.policy.join(' ').toStdString();
    // A picture that may not be replaced is reported as failed, and the run goes on to b.png.
    EXPECT_EQ(r.out.startsWith(src_ + (c.replaced ? "/a.jpg创建缩略图成功！" : "/a.jpg创建缩略图失败！")),
              true)
        << r.out.toStdString();
    EXPECT_EQ(ReadBytes(out_ + "/a_s.jpg") == "old", !c.replaced);
    EXPECT_EQ(PictureSize(out_ + "/b_s.png"), QSize(100, 25));  // missing outputs are always written
  }
}

// A 16-bit PNG whose transparency is a tRNS colour, 8-bit values stored as v * 257 so that the
// exact 8-bit result is known. Column x holds grey or (x, 2x, 3x) * 17; the tRNS colour is column 0.
bool WriteSixteenBitTrns(const QString& path, bool colour, bool interlaced) {
  constexpr int kWidth = 8, kHeight = 5;
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const int channels = colour ? 3 : 1;
  // Two bytes per sample: 8 * 5 * 3 * 2 = 240 bytes in colour and 80 in grey.
  std::vector<png_byte> pixels(size_t(kWidth * kHeight * channels * 2));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        // Blue passes 255 from column 6 on: 6 * 51 = 306 is stored as its low byte, 50. The check
        // in the test below goes through qRgb, which keeps the low byte in the same way, so the
        // two agree.
        const int v = x * 17 * (c + 1);
        png_byte* p = &pixels[size_t(((y * kWidth + x) * channels + c) * 2)];
        p[0] = png_byte(v);  // v * 257 big-endian: the same byte twice
        p[1] = png_byte(v);
      }
    }
  }
  std::vector<png_bytep> rows;
  // The row pointers point into pixels, which must therefore not be resized or freed before
  // png_write_png has run.
  for (int y = 0; y < kHeight; ++y) rows.push_back(&pixels[size_t(y * kWidth * channels * 2)]);
  png_color_16 transparent = {};  // column 0: every channel 0
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 16, colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Grey and RGB pictures take a single transparent colour; the alpha array and its count are for
  // palettes, hence null and 0.
  png_set_tRNS(png, info, nullptr, 0, &transparent);
  png_set_rows(png, info, rows.data());
  // The identity transform writes the samples as they lie in memory, which is why they were stored
  // big-endian above.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a failed write can still show up here.
  return std::fclose(file) == 0;
}

TEST_F(BatchTest, SixteenBitPngWithTrnsColourDecodesExactlyEveryTime) {
  // Qt's reader left such pictures' alpha uninitialised: outputs changed with the heap.
  struct Variant {
    const char* name;
    bool colour;
    bool interlaced;
  };
  // The names become file names, and the four rows combine colour or grey with interlaced or not.
  const Variant variants[] = {
      {"rgb", true, false}, {"rgbi", true, true}, {"grey", false, false}, {"greyi", false, true}};
  QList<QByteArray> firstRun;
  for (int run = 0; run < 2; ++run) {
    // Each run in its own folders and process, with a different number of pictures before.
    const QString src = dir_.filePath(QStringLiteral("trns%1").arg(run));
    const QString out = src + QStringLiteral("-out");
    ASSERT_TRUE(QDir().mkpath(src));
    // The first run gets no extra pictures and the second gets three. The leading 0 makes their
    // names sort before the others.
    for (int i = 0; i < run * 3; ++i)
      ASSERT_TRUE(WritePicture(src + QStringLiteral("/0pad%1.png").arg(i), QSize(64, 64)));
    for (const Variant& v : variants)
      ASSERT_TRUE(WriteSixteenBitTrns(src + "/" + v.name + ".png", v.colour, v.interlaced));
    // Both jobs write to the same folder without colliding: convert makes rgb.tif and percent
    // makes rgb_s.png. At 100% the size stays 8x5, so both outputs can be checked pixel by pixel.
    for (const QStringList& job : {QStringList{"convert", "--to", "tif"},
                                   QStringList{"percent", "--width", "100", "--height", "100"}}) {
      const Result r = Batch(job + QStringList{"--out", out, "--create-output", "--threads", "4", src});
      ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QList<QByteArray> outputs;
    for (const Variant& v : variants) {
      for (const QString& name :
           {QString::fromLatin1(v.name) + ".tif", QString::fromLatin1(v.name) + "_s.png"}) {
        const QByteArray bytes = ReadBytes(out + "/" + name);
        outputs.append(bytes);
        // ARGB32 is not premultiplied, so colours of TIFF and PNG outputs compare directly
        // whatever format they were read in.
        const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(8, 5)) << name.toStdString();
        for (int y = 0; y < 5; ++y) {
          for (int x = 0; x < 8; ++x) {
            // Column 0 must be fully transparent with its colour at 0 as well; the other columns
            // must be opaque and exact, without any rounding.
            const QRgb expected = x == 0     ? qRgba(0, 0, 0, 0)
                                  : v.colour ? qRgb(x * 17, x * 34, x * 51)
                                             : qRgb(x * 17, x * 17, x * 17);
            ASSERT_EQ(image.pixel(x, y), expected) << name.toStdString() << " " << x << "," << y;
          }
        }
      }
    }
    // The first run sets the standard, and the second must match it byte for byte, not just in its
    // pixels.
    if (run == 0)
      firstRun = outputs;
    else
      EXPECT_EQ(outputs, firstRun);
  }
}

}  // namespace
}  // namespace vorlanta
