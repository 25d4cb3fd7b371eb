/*
 * Runs jobs::ConvertPicture on small pictures in a temporary folder and checks the files it
 * leaves. A source already of the target type has to come out byte for byte, another type has to
 * be encoded anew, and a refused or failed run must leave no new file and no changed one. The
 * fixture paints the same red and blue picture every time, so pixel probes can share coordinates.
 * Two tests hand ConvertPicture a saver of their own, to make encoding fail and to count the
 * attempts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include "jobs/ConvertJob.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;
using TargetType = imaging::Format;

class ConvertRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // The format argument, not the name, picks the encoder, so a file can be given an unusual or
  // misleading extension. Failures are reported with EXPECT because ASSERT needs a function that
  // returns void.
  QString Picture(const QString& name, const char* format) const {
    const QString path = Path(name);
    const QImage image = Regions({40, 30}, kRed, {{{20, 0, 20, 30}, kBlue}});
    // Qt writes no GIF.
    if (QByteArray(format) == "gif") {
      EXPECT_EQ(imaging::Save(image, path, QStringLiteral("image/gif")), imaging::SaveStatus::Ok);
    } else {
      EXPECT_TRUE(image.save(path, format));
    }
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
  // Each source's extension differs from the output's in case or spelling, so the type can't be
  // matched by comparing the two as plain text.
  const Case cases[] = {{"a.JPEG", "jpeg", TargetType::Jpeg, "a.jpg"},
                        {"b.tiff", "tiff", TargetType::Tiff, "b.tif"},
                        {"c.Bmp", "bmp", TargetType::Bmp, "c.bmp"}};
  ASSERT_TRUE(QDir(dir_.path()).mkdir("out"));
  for (const Case& c : cases) {
    const QString src = Picture(c.source, c.format);
    const QString out = Path(QStringLiteral("out/") + c.output);
    ASSERT_TRUE(jobs::ConvertPicture({}, src, out, c.target, true)) << c.source;
    // Bytes rather than pixels are compared, since an encoder could store the same pixels in other
    // bytes.
    EXPECT_EQ(ReadBytes(out), ReadBytes(src)) << c.source;
  }
}

// The copy keeps a picture lossless, but only a sound picture of the target type is copied:
// damaged files, other types under the target's name and links to text get the failure line.
TEST_F(ConvertRenderTest, SameTypeCopyIsMadeOnlyOfASoundPictureOfThatType) {
  struct Type {
    const char* extension;
    const char* format;
    TargetType target;
  };
  const Type types[] = {{"jpg", "jpeg", TargetType::Jpeg},
                        {"png", "png", TargetType::Png},
                        {"bmp", "bmp", TargetType::Bmp},
                        {"gif", "gif", TargetType::Gif},
                        {"tif", "tiff", TargetType::Tiff}};
  ASSERT_TRUE(QDir(dir_.path()).mkdir("out"));
  ASSERT_TRUE(WriteBytes(Path("notes.txt"), "root:x:0:0:root:/root:/bin/bash\n"));
  for (const Type& t : types) {
    const QString ext = QLatin1String(t.extension);
    const QByteArray sound = ReadBytes(Picture("sound." + ext, t.format));
    QByteArray flipped = sound;
    // XOR with 0x5a turns over four bits, so the middle byte is sure to change while the file
    // keeps its length.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
    const QByteArray other =
        ReadBytes(Picture(QStringLiteral("other.pic"), t.target == TargetType::Png ? "bmp" : "png"));
    // Forty bytes leave a header without a picture. In a PNG the signature and IHDR take 8 + 25 =
    // 33 bytes, so the cut falls inside the head of the next chunk; in a BMP it falls inside the
    // 54 bytes of headers.
    const std::pair<const char*, QByteArray> damaged[] = {
        {"cut", sound.left(sound.size() / 2)}, {"header", sound.left(40)}, {"empty", QByteArray()},
        {"text", "Not a picture at all.\n"},   {"other type", other},
    };
    for (const auto& [what, bytes] : damaged) {
      const QString src = Path(QStringLiteral("%1_%2.%3").arg(t.extension, what, ext));
      ASSERT_TRUE(WriteBytes(src, bytes));
      const QString out = Path(QStringLiteral("out/%1_%2.%3").arg(t.extension, what, ext));
      EXPECT_FALSE(jobs::ConvertPicture({}, src, out, t.target, true)) << t.extension << " " << what;
      EXPECT_FALSE(QFileInfo::exists(out)) << t.extension << " " << what;
    }
    // A PNG's data is checked to its last byte.
    if (t.target == TargetType::Png) {
      // Each PNG chunk carries a checksum, which gives a changed byte away. A BMP has none, so the
      // same flip there could still leave a readable picture and isn't tried.
      ASSERT_TRUE(WriteBytes(Path("flipped.png"), flipped));
      EXPECT_FALSE(jobs::ConvertPicture({}, Path("flipped.png"), Path("out/flipped.png"), t.target, true));
    }
    // A link named like a picture, to a text file elsewhere.
    const QString link = Path("link." + ext);
    ASSERT_TRUE(QFile::link(Path("notes.txt"), link));
    EXPECT_FALSE(jobs::ConvertPicture({}, link, Path("out/link." + ext), t.target, true)) << t.extension;
    EXPECT_FALSE(QFileInfo::exists(Path("out/link." + ext))) << t.extension;
    // The sound picture is still copied byte for byte.
    ASSERT_TRUE(jobs::ConvertPicture({}, Path("sound." + ext), Path("out/sound." + ext), t.target, true))
        << t.extension;
    EXPECT_EQ(ReadBytes(Path("out/sound." + ext)), sound) << t.extension;
  }
}

TEST_F(ConvertRenderTest, OtherSourcesAreReencoded) {
  const QString src = Picture("b.tiff", "tiff");
  for (auto [target, name, format] :
       {std::tuple{TargetType::Png, "b.png", "png"}, std::tuple{TargetType::Gif, "b.gif", "gif"},
        std::tuple{TargetType::Jpeg, "b.jpg", "jpeg"}}) {
    ASSERT_TRUE(jobs::ConvertPicture({}, src, Path(name), target, true)) << name;
    EXPECT_EQ(QImageReader(Path(name)).format(), QByteArray(format));
    const QImage out(Path(name));
    EXPECT_EQ(out.size(), QSize(40, 30));
    // The colour edge is at x = 20. Even if JPEG stores colour in blocks of 16 pixels, the edge
    // lies in the block from 16 to 31, away from both x = 5 and x = 35.
    EXPECT_TRUE(PixelNear(out, {5, 15}, kRed));
    EXPECT_TRUE(PixelNear(out, {35, 15}, kBlue));
  }
}

TEST_F(ConvertRenderTest, TiffThatFailsAsJpegGoesThroughABitmapInMemory) {
  const QString src = Picture("c.tif", "tiff");
  QTemporaryDir tmp;
  const QByteArray oldTmp = qgetenv("TMPDIR");
  // QDir::tempPath reads TMPDIR on Unix, so temporary files made during the run would land in this
  // empty folder, which is listed at the end.
  qputenv("TMPDIR", tmp.path().toLocal8Bit());
  QStringList saved;
  // The direct JPEG save of the TIFF fails; every other save is real.
  const steps::Encode::Saver save = [&](const imaging::RunContext& run, const QImage& image,
                                        const QString& path, const imaging::PictureType* type,
                                        const imaging::PhotoMeta&) {
    saved << QFileInfo(path).fileName() + " " + QLatin1String(type->mime);
    // The name was added just before, so the size is 1 during the first call and 2 during the
    // second, which goes through to the real save.
    if (saved.size() == 1) return imaging::Outcome::Failed(imaging::Failure::CannotWrite);
    return steps::SavePicture(run, image, path, type);
  };
  const bool ok = jobs::ConvertPicture({}, src, Path("c.jpg"), TargetType::Jpeg, true, save).Succeeded();
  // Put back before an ASSERT can leave the test, or later tests would be sent to a temporary
  // folder that no longer exists.
  qputenv("TMPDIR", oldTmp);
  ASSERT_TRUE(ok);
  // Two entries for the output and none for a bitmap: the step in between doesn't pass through the
  // saver.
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
  // The fifth argument says whether an existing output may be replaced.
  EXPECT_FALSE(jobs::ConvertPicture({}, png, kept, TargetType::Jpeg, false));
  EXPECT_EQ(ReadBytes(kept), before);
  // An unreadable source, and a non-TIFF that fails as JPEG, do not fall back.
  ASSERT_TRUE(WriteBytes(Path("bad.png"), "xx"));
  EXPECT_FALSE(jobs::ConvertPicture({}, Path("bad.png"), Path("bad.jpg"), TargetType::Jpeg, true));
  int calls = 0;
  const steps::Encode::Saver failing = [&](const imaging::RunContext&, const QImage&, const QString&,
                                           const imaging::PictureType*, const imaging::PhotoMeta&) {
    ++calls;
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite);
  };
  EXPECT_FALSE(jobs::ConvertPicture({}, png, Path("d.jpg"), TargetType::Jpeg, true, failing));
  // One attempt only, where the TIFF in the test above makes two.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(QFile::exists(Path("d.jpg")));
  // The output is the source itself: nothing to do, and that counts as done.
  EXPECT_TRUE(jobs::ConvertPicture({}, png, png, TargetType::Png, true));
}

}  // namespace
}  // namespace vorlanta::render
