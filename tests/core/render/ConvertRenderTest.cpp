#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "render/ConvertRender.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;
using TargetType = imaging::Format;

class ConvertRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Picture(const QString& name, const char* format) const {
    const QString path = Path(name);
    EXPECT_TRUE(Regions({40, 30}, kRed, {{{20, 0, 20, 30}, kBlue}}).save(path, format));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(ConvertRenderTest, SourceOfTheTargetTypeIsCopiedUnchanged) {
  struct Case {
    const char* source;
    const char* format;
    TargetType target;
    const char* output;
  };
  const Case cases[] = {{"a.JPEG", "jpeg", TargetType::Jpeg, "a.jpg"},
                        {"b.tiff", "tiff", TargetType::Tiff, "b.tif"},
                        {"c.Bmp", "bmp", TargetType::Bmp, "c.bmp"}};
  ASSERT_TRUE(QDir(dir_.path()).mkdir("out"));
  for (const Case& c : cases) {
    const QString src = Picture(c.source, c.format);
    const QString out = Path(QStringLiteral("out/") + c.output);
    ASSERT_TRUE(ConvertPicture(src, out, c.target, true)) << c.source;
    EXPECT_EQ(ReadBytes(out), ReadBytes(src)) << c.source;
  }
}

TEST_F(ConvertRenderTest, OtherSourcesAreReencoded) {
  const QString src = Picture("b.tiff", "tiff");
  for (auto [target, name, format] :
       {std::tuple{TargetType::Png, "b.png", "png"}, std::tuple{TargetType::Gif, "b.gif", "gif"},
        std::tuple{TargetType::Jpeg, "b.jpg", "jpeg"}}) {
    ASSERT_TRUE(ConvertPicture(src, Path(name), target, true)) << name;
    EXPECT_EQ(QImageReader(Path(name)).format(), QByteArray(format));
    const QImage out(Path(name));
    EXPECT_EQ(out.size(), QSize(40, 30));
    EXPECT_TRUE(PixelNear(out, {5, 15}, kRed));
    EXPECT_TRUE(PixelNear(out, {35, 15}, kBlue));
  }
}

TEST_F(ConvertRenderTest, TiffThatFailsAsJpegGoesThroughABitmapInMemory) {
  const QString src = Picture("c.tif", "tiff");
  QTemporaryDir tmp;
  const QByteArray oldTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.path().toLocal8Bit());
  QStringList saved;
  // The direct JPEG save of the TIFF fails; every other save is real.
  const Saver save = [&](const QImage& image, const QString& path, const QString& mime) {
    saved << QFileInfo(path).fileName() + " " + mime;
    if (saved.size() == 1) return imaging::Outcome::Failed(imaging::Failure::CannotWrite);
    return render::SavePicture(image, path, mime);
  };
  const bool ok = ConvertPicture(src, Path("c.jpg"), TargetType::Jpeg, true, save).Succeeded();
  qputenv("TMPDIR", oldTmp);
  ASSERT_TRUE(ok);
  EXPECT_EQ(saved, QStringList({"c.jpg image/jpeg", "c.jpg image/jpeg"}));
  EXPECT_EQ(QImageReader(Path("c.jpg")).format(), "jpeg");
  EXPECT_TRUE(PixelNear(QImage(Path("c.jpg")), {35, 15}, kBlue));
  // No temporary file or folder was made.
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ConvertRenderTest, FailuresWriteNothing) {
  const QString png = Picture("d.png", "png");
  // A refused existing output stays as it was.
  const QString kept = Picture("kept.jpg", "jpeg");
  const QByteArray before = ReadBytes(kept);
  EXPECT_FALSE(ConvertPicture(png, kept, TargetType::Jpeg, false));
  EXPECT_EQ(ReadBytes(kept), before);
  // An unreadable source, and a non-TIFF that fails as JPEG, do not fall back.
  ASSERT_TRUE(WriteBytes(Path("bad.png"), "xx"));
  EXPECT_FALSE(ConvertPicture(Path("bad.png"), Path("bad.jpg"), TargetType::Jpeg, true));
  int calls = 0;
  const Saver failing = [&](const QImage&, const QString&, const QString&) {
    ++calls;
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite);
  };
  EXPECT_FALSE(ConvertPicture(png, Path("d.jpg"), TargetType::Jpeg, true, failing));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(QFile::exists(Path("d.jpg")));
  // The output is the source itself: nothing to do, and that counts as done.
  EXPECT_TRUE(ConvertPicture(png, png, TargetType::Png, true));
}

}  // namespace
}  // namespace vorlanta::render
