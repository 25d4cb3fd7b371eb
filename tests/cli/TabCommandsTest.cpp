// The subcommands of the six other tabs, driven as a script would drive them.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "support/Batch.h"
#include "support/PhotoTypes.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using namespace testing;

// Drives the batch command line over small files written into a temporary source folder, then
// checks the exit code, the exact output text, the error text and the files left behind. The
// fixture makes fresh source and output folders for each test, and Run adds the source folder as
// the last argument. Several tests run more than one command over the same folders, so later
// commands meet the files of earlier ones and their order matters. The codes expected are 0 for
// full success, 1 when a picture was not made and 2 for refused arguments.
class TabCommandsTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test works on missing folders.
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(src_));
    ASSERT_TRUE(QDir().mkpath(out_));
  }
  QString Src(const QString& name) const { return src_ + QLatin1Char('/') + name; }
  QString Out(const QString& name) const { return out_ + QLatin1Char('/') + name; }
  BatchResult Run(const QStringList& arguments) const { return Batch(arguments + QStringList{src_}); }

  // Owns both folders: they lie inside it and are deleted with it when the test's fixture is
  // destroyed.
  QTemporaryDir dir_;
  QString src_;
  QString out_;
};

TEST_F(TabCommandsTest, PixelFillPutsOpaqueBandsAroundTheFittedPicture) {
  Write(Regions({300, 200}, kBlue), Src("a.png"));
  const BatchResult r = Run(
      {"pixel", "--width", "100", "--height", "100", "--mode", "fill", "--fill", "FF0000", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, Src("a.png") + "创建缩略图成功！\n处理完成！\n");
  const QImage out(Out("a_s.png"));
  ASSERT_EQ(out.size(), QSize(100, 100));
  // 300x200 fitted into 100x100 is 100 wide and about 67 high, which leaves some 16 rows of fill
  // above and below. Row 15 is still in the upper band and row 83 already in the lower one.
  EXPECT_EQ(out.pixel(50, 15), kRed);
  EXPECT_TRUE(PixelNear(out, {50, 50}, kBlue));
  EXPECT_EQ(out.pixel(50, 83), kRed);
  EXPECT_EQ(Run({"pixel", "--width", "100", "--height", "100", "--mode", "cut", "--out", out_}).exitCode, 2);
}

TEST_F(TabCommandsTest, WOrHCopiesOrScalesAndReportsWithAFullStop) {
  Write(Regions({800, 600}, kGreen), Src("a.jpg"));
  Write(Regions({80, 60}, kGreen), Src("b.png"));
  BatchResult r = Run({"worh", "--height", "600", "--skip-smaller", "--out", out_});
  EXPECT_EQ(r.exitCode, 1);  // b.png is left alone, which counts as not made
  EXPECT_EQ(r.out, Src("a.jpg") + "创建缩略图成功。\n" + Src("b.png") + "没有创建缩略图。\n处理完成！\n");
  // The picture is already 600 high, so it is copied; equal bytes show that it was not encoded
  // again.
  EXPECT_EQ(ReadBytes(Out("a_s.jpg")), ReadBytes(Src("a.jpg")));
  // Reported as not made, yet the source's bytes still land under the output name.
  EXPECT_EQ(ReadBytes(Out("b_s.png")), ReadBytes(Src("b.png")));

  // The first run left both output names taken, hence --overwrite. Without --skip-smaller the
  // 80x60 picture is enlarged: 100 * 60 / 80 = 75, the same height as 100 * 600 / 800 gives for
  // the other.
  r = Run({"worh", "--width", "100", "--out", out_, "--overwrite", "yes"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(PictureSize(Out("a_s.jpg")), QSize(100, 75));
  EXPECT_EQ(PictureSize(Out("b_s.png")), QSize(100, 75));

  // Width and height together are refused, and so is neither of them.
  EXPECT_EQ(Run({"worh", "--width", "1", "--height", "1", "--out", out_}).exitCode, 2);
  r = Run({"worh", "--out", out_});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("请选择创建缩略图的方式！")) << r.err.toStdString();
}

TEST_F(TabCommandsTest, RenameNumbersOrDrawsTagsInPlace) {
  // One byte that is no picture is enough, because renaming does not need to decode the file.
  for (const char* name : {"a.jpg", "b.PNG"}) ASSERT_TRUE(WriteBytes(Src(name), "x"));
  BatchResult r = Run({"rename", "--name", "trip_"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Numbers start at 0 in name order, and the extension keeps its letter case.
  EXPECT_EQ(QDir(src_).entryList(QDir::Files, QDir::Name), (QStringList{"trip_0.jpg", "trip_1.PNG"}));
  EXPECT_EQ(r.out, Src("a.jpg") + "重命名成功！\n" + Src("b.PNG") + "重命名成功！\n处理完成！\n");

  // Works on trip_0.jpg and trip_1.PNG, the names that the first run left.
  r = Run({"rename", "--name", "x", "--random"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QRegularExpression pattern("^x[0-9a-z]{3}\\.(jpg|PNG)$");
  for (const QString& name : QDir(src_).entryList(QDir::Files)) EXPECT_TRUE(pattern.match(name).hasMatch());
  // Renaming writes no new files: the output options do not exist here.
  EXPECT_EQ(Run({"rename", "--out", out_}).exitCode, 2);
}

TEST_F(TabCommandsTest, RenameNeverHidesAPicture) {
  ASSERT_TRUE(WriteBytes(Src("a.jpg"), "x"));
  // A leading dot would make the new name a hidden file on Unix. The refusal concerns the picture,
  // not the arguments, so the code is 1 and not 2.
  const BatchResult r = Run({"rename", "--name", ".x"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, Src("a.jpg") + "重命名失败！\n处理完成！\n");
  EXPECT_TRUE(r.err.contains(Src("a.jpg") + ": 输出文件名无效")) << r.err.toStdString();
  // Listing hidden files too makes sure that the picture was not renamed out of sight.
  EXPECT_EQ(QDir(src_).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
}

TEST_F(TabCommandsTest, ConvertReencodesOrCopiesToTheTargetType) {
  Write(Regions({40, 30}, kRed), Src("a.png"));
  Write(Regions({40, 30}, kRed), Src("b.JPEG"));
  const BatchResult r = Run({"convert", "--to", "jpg", "--affix", "_c", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, Src("a.png") + "类型转换成功！\n" + Src("b.JPEG") + "类型转换成功！\n处理完成！\n");
  EXPECT_EQ(Signature(Out("a_c.jpg")), QStringLiteral("jpeg"));
  // Already a JPEG, so its bytes are copied and only the name changes, .JPEG becoming .jpg.
  EXPECT_EQ(ReadBytes(Out("b_c.jpg")), ReadBytes(Src("b.JPEG")));
  // HEIC is read, not written.
  EXPECT_EQ(Run({"convert", "--to", "heic", "--out", out_}).exitCode, 2);
}

TEST_F(TabCommandsTest, LaterTypesAreNamedByTypesAndTo) {
  ASSERT_TRUE(WriteBytes(Src("a.heic"), MakeHeif(Regions({40, 30}, kRed), heif_compression_HEVC)));
  Write(Regions({40, 30}, kRed), Src("b.png"));
  const BatchResult r = Run({"convert", "--types", "heic,webp", "--to", "avif", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // b.png is outside --types and gets no line at all, and webp matching nothing is no error.
  EXPECT_EQ(r.out, Src("a.heic") + "类型转换成功！\n处理完成！\n");
  const imaging::Source avif = imaging::Source::FromFile(Out("a.avif"));
  EXPECT_EQ(avif.Kind(), imaging::Format::Avif);
  EXPECT_EQ(avif.Decode().Size(), QSize(40, 30));
}

// --types and --to take a type's name or any of its extensions, in any letter case.
TEST_F(TabCommandsTest, TypesAndToTakeTheSameSpellings) {
  Write(Regions({40, 30}, kRed), Src("a.jpg"));
  Write(Regions({40, 30}, kRed), Src("b.tif"));
  Write(Regions({40, 30}, kRed), Src("c.png"));
  ASSERT_TRUE(WriteBytes(Src("d.heic"), MakeHeif(Regions({40, 30}, kRed), heif_compression_HEVC)));
  // An empty extension marks a case that must be refused; otherwise it is the one both outputs
  // carry.
  const struct {
    QString types, to, extension;
  } cases[] = {
      {"jpg,tif", "jpeg", ".jpg"},
      {"jpeg,tiff", "jpg", ".jpg"},
      {"JPEG,Tif", "TIFF", ".tif"},
      {"jpe", "tif", ""},
  };
  for (const auto& c : cases) {
    // Clears the previous case's outputs, which would upset the listing below; --create-output
    // then lets the command make the folder again.
    QDir(out_).removeRecursively();
    const BatchResult r =
        Run({"convert", "--types", c.types, "--to", c.to, "--out", out_, "--create-output"});
    const QString label = c.types + " " + c.to;
    if (c.extension.isEmpty()) {  // "jpe" is no extension of the table
      EXPECT_EQ(r.exitCode, 2) << label.toStdString();
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << label.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, Src("a.jpg") + "类型转换成功！\n" + Src("b.tif") + "类型转换成功！\n处理完成！\n")
        << label.toStdString();
    // The exact listing also shows that c.png and d.heic were passed over. The extension is the
    // type's own, not the spelling given: "TIFF" yields a.tif and b.tif.
    EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList({"a" + c.extension, "b" + c.extension}));
    EXPECT_EQ(Signature(Out("b" + c.extension)), c.extension == ".jpg" ? "jpeg" : "tiff");
  }
  // The name heif also covers the extension .heic, so d.heic is the one picture taken.
  const BatchResult heif =
      Run({"convert", "--types", "heif", "--to", "png", "--out", out_, "--create-output"});
  EXPECT_EQ(heif.out, Src("d.heic") + "类型转换成功！\n处理完成！\n") << heif.err.toStdString();
  // HEIC is read, not written, under either name.
  for (const char* to : {"heic", "heif"})
    EXPECT_EQ(Run({"convert", "--to", to, "--out", out_}).exitCode, 2) << to;
}

TEST_F(TabCommandsTest, CropCutsMarginsAndStopsOnAPastedMargin) {
  Write(Regions({800, 600}, kGreen), Src("a.png"));
  BatchResult r =
      Run({"crop", "--left", "10", "--top", "20", "--right", "30", "--bottom", "40", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, Src("a.png") + "剪裁完成！\n处理完成！\n");
  // 800 - 10 - 30 = 760 and 600 - 20 - 40 = 540.
  EXPECT_EQ(PictureSize(Out("a_c.png")), QSize(760, 540));

  // Cutting nothing counts as a failure, not as a copy, and the earlier output survives despite
  // --overwrite.
  r = Run({"crop", "--out", out_, "--overwrite", "yes"});  // every margin 0
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, Src("a.png") + "剪裁失败！\n处理完成！\n");
  EXPECT_EQ(PictureSize(Out("a_c.png")), QSize(760, 540));

  r = Run({"crop", "--left", "abc", "--out", out_});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("abc")) << r.err.toStdString();
}

TEST_F(TabCommandsTest, WatermarkMarksNearTheChosenCorner) {
  Write(Regions({200, 100}, kBlack), Src("a.png"));
  BatchResult r = Run({"watermark", "--text", "WM", "--font", "DejaVu Sans", "--size", "12", "--color",
                       "FFFFFF", "--x", "10", "--y", "10", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, Src("a.png") + "增加水印标签完成！\n水印添加完成！\n");
  const QImage out(Out("a_w.png"));
  ASSERT_EQ(out.size(), QSize(200, 100));
  // Grows to the bounding box of the bright pixels; on a black picture only the white text can
  // supply them.
  QRect ink;
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      if (qRed(out.pixel(x, y)) > 128) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  // --x and --y count from the right and bottom edges here: 200 - 10 = 190 and 100 - 10 = 90. The
  // lower bounds keep the text within the bottom right quarter.
  EXPECT_LE(ink.right(), 190);
  EXPECT_LE(ink.bottom(), 90);
  EXPECT_GT(ink.left(), 100);
  EXPECT_GT(ink.top(), 50);

  // --y without --x is refused as a missing position.
  r = Run({"watermark", "--text", "WM", "--y", "1", "--out", out_});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("请输入水印标签位置！")) << r.err.toStdString();
}

}  // namespace
}  // namespace vorlanta
