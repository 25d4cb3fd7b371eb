/*
 * Tests text and picture watermarks: where the mark lands, how strongly it shows and when a job
 * must leave the output alone. The placement rule is checked alone, and the other tests run whole
 * jobs on files in a temporary folder and examine the results. Text boxes are measured with the
 * same font that the job receives, so no expected position relies on fixed glyph sizes. One test
 * draws the mark by hand on the decoded picture and expects the job to produce the same JPEG
 * bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "imaging/Source.h"
#include "jobs/WatermarkJob.h"
#include "steps/Mark.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// With the flag set, the point is picture minus mark minus offset: 800 - 120 - 10 = 670 and 600 -
// 20 - 10 = 570. Without it, the offset itself is the top-left point. Negative results are not
// clamped, as 100 - 150 = -50 shows.
TEST(WatermarkGeometry, OffsetIsTheDistanceFromTheCorner) {
  EXPECT_EQ(steps::WatermarkPoint({800, 600}, {120, 20}, true, {10, 10}), QPointF(670, 570));
  EXPECT_EQ(steps::WatermarkPoint({800, 600}, {120, 20}, false, {0, 0}), QPointF(0, 0));
  EXPECT_EQ(steps::WatermarkPoint({800, 600}, {120, 20}, false, {7, 9}), QPointF(7, 9));
  // A mark larger than the picture starts outside it.
  EXPECT_EQ(steps::WatermarkPoint({100, 100}, {150, 120}, true, {0, 0}), QPointF(-50, -20));
}

// The bounding box of the pixels that differ from the background.
QRect Marked(const QImage& image, QRgb background) {
  // This stays empty if no pixel differs, which the callers use to tell that nothing was drawn.
  // Uniting a null rectangle with the first pixel gives just that pixel.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The tolerance of 40 passes over faint antialiased edges and the small colour errors of
      // JPEG, so they do not widen the box.
      if (!Near(image.pixel(x, y), background, 40)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class WatermarkRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QSizeF Measure(const QString& text) const {
    // The canvas needs a bitmap to work on, but just the measured size is used, and the bitmap is
    // dropped on return.
    QImage scratch = imaging::NewBitmap({10, 10});
    imaging::Canvas canvas(scratch);
    return canvas.MeasureText(text, font_);
  }
  QTemporaryDir dir_;
  QFont font_{QStringLiteral("DejaVu Sans"), 24};
  const imaging::ColorMatrix identity_ = imaging::ColorMatrix::Identity();
};

TEST_F(WatermarkRenderTest, TextLiesInsideItsBoxAtTheAnchor) {
  const QString src = Write(Regions({800, 600}, kWhite), Path("a.png"));
  const QSizeF box = Measure("WM");
  ASSERT_GT(box.width(), 0);
  struct Case {
    bool bottomRight;
    QPointF offset;
    QPointF corner;  // top-left of the text's box
  };
  const Case cases[] = {{true, {10, 10}, {800 - 10 - box.width(), 600 - 10 - box.height()}},
                        {false, {0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(
        jobs::TextWatermark({}, src, Path("a_w.png"), "WM", 0, c.bottomRight, true, c.offset, kBlack, font_));
    const QImage out(Path("a_w.png"));
    ASSERT_EQ(out.size(), QSize(800, 600));
    const QRect ink = Marked(out, kWhite);
    ASSERT_FALSE(ink.isEmpty());
    // One pixel of slack on each side allows for antialiasing and for a box whose size is not a
    // whole number.
    EXPECT_TRUE(QRectF(c.corner, box).adjusted(-1, -1, 1, 1).contains(QRectF(ink))) << c.bottomRight;
    // The ink fills a good part of the box, so the box is where the text is.
    EXPECT_GT(ink.width(), box.width() / 2);
  }
}

TEST_F(WatermarkRenderTest, TextAlphaSetsHowStronglyItShows) {
  const QString src = Write(Regions({200, 100}, kWhite), Path("b.png"));
  // A large, bold full block has an inside that is wholly covered, so its colour shows the alpha
  // without any edge blending.
  QFont heavy(font_);
  heavy.setPointSize(60);
  heavy.setBold(true);
  // Half-transparent black over white gives mid grey in the solid parts of the glyph.
  ASSERT_TRUE(jobs::TextWatermark({}, src, Path("b_w.png"), QStringLiteral("█"), 0, false, true, {0, 0},
                                  0x80000000u, heavy));
  const QImage out(Path("b_w.png"));
  // Partly covered edge pixels are lighter, so the darkest pixel is one of full coverage. Alpha
  // 0x80 is 128 of 255, which leaves 255 - 128 = 127 of the white.
  int darkest = 255;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) darkest = std::min(darkest, qRed(out.pixel(x, y)));
  EXPECT_NEAR(darkest, 127, 6);
}

TEST_F(WatermarkRenderTest, NarrowPicturesAreLeftAlone) {
  const QString src = Write(Regions({800, 60}, kWhite), Path("c.png"));
  // The number after the text is the least width a picture must have: 800 is below 801, so nothing
  // is written. A width equal to the limit is marked, and so is any picture when the limit is
  // negative.
  EXPECT_FALSE(jobs::TextWatermark({}, src, Path("c_w.png"), "x", 801, true, true, {0, 0}, kBlack, font_));
  EXPECT_FALSE(QFile::exists(Path("c_w.png")));
  EXPECT_TRUE(jobs::TextWatermark({}, src, Path("c_w.png"), "x", 800, true, true, {0, 0}, kBlack, font_));
  EXPECT_TRUE(jobs::TextWatermark({}, src, Path("c_w2.png"), "x", -5, true, true, {0, 0}, kBlack, font_));
}

TEST_F(WatermarkRenderTest, InPlaceReplacesTheSourceAndLeavesNoTemporaryFile) {
  const QString src = Write(Regions({300, 200}, kWhite), Path("d.jpg"));
  ASSERT_TRUE(jobs::TextWatermark({}, src, src, "WM", 0, false, true, {0, 0}, kBlack, font_));
  EXPECT_FALSE(Marked(QImage(src), kWhite).isEmpty());
  // Hidden files are listed too, so a leftover temporary file with a leading dot would show up
  // here.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.jpg"});
  // The working folder of the process must stay free of a temporary file as well, not just the
  // folder of the picture.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("~Vorlantatmp.jpg")));
}

TEST_F(WatermarkRenderTest, RefusedOrReadOnlyOutputIsKept) {
  const QString src = Write(Regions({50, 50}, kWhite), Path("e.png"));
  const QString kept = Write(Regions({5, 5}, kBlue), Path("e_w.png"));
  // The flag before the offset forbids overwriting here. The second call allows it, but then the
  // file's own read-only permission has to stop the job.
  EXPECT_FALSE(jobs::TextWatermark({}, src, kept, "x", 0, true, false, {0, 0}, kBlack, font_));
  QFile::setPermissions(kept, QFile::ReadOwner);
  EXPECT_FALSE(jobs::TextWatermark({}, src, kept, "x", 0, true, true, {0, 0}, kBlack, font_));
  // The source is 50x50, so a size of 5x5 proves that neither call replaced the file.
  EXPECT_EQ(QImage(kept).size(), QSize(5, 5));
}

TEST_F(WatermarkRenderTest, PictureMarkAlphaIsScaledByTheMatrix) {
  // Left half opaque red, right half transparent.
  const QString mark = Write(Regions({20, 20}, 0x00000000u, {{{0, 0, 10, 20}, kRed}}), Path("mark.png"));
  const QString clear = Write(Regions({100, 100}, 0x00000000u), Path("clear.png"));
  const QString white = Write(Regions({100, 100}, kWhite), Path("white.png"));
  imaging::ColorMatrix half = imaging::ColorMatrix::Identity();
  // The last diagonal entry scales alpha: opaque 255 * 0.5 is about 128, while 0 stays 0.
  half.m[3][3] = 0.5f;
  // The 20x20 mark covers 80 to 99 in both directions. Its red half ends at x = 89, so the probe
  // at 85 hits red and the one at 95 hits the transparent half.
  ASSERT_TRUE(jobs::PictureWatermark({}, clear, Path("clear_w.png"), mark, 0, true, true, {0, 0}, half));
  ASSERT_TRUE(jobs::PictureWatermark({}, white, Path("white_w.png"), mark, 0, false, true, {0, 0}, half));
  const QImage onClear(Path("clear_w.png"));
  EXPECT_NEAR(qAlpha(onClear.pixel(85, 90)), 128, 2);  // bottom-right corner, opaque half
  EXPECT_EQ(qAlpha(onClear.pixel(95, 90)), 0);         // transparent half stays transparent
  const QImage onWhite(Path("white_w.png"));
  // Half red over white keeps red at 255 and lowers green and blue to about 128, or 0x80. A
  // tolerance of 4 covers rounding.
  EXPECT_TRUE(PixelNear(onWhite, {5, 10}, 0xFFFF8080u, 4));
  // Zero tolerance: under the transparent half and outside the mark the picture must not change at
  // all.
  EXPECT_TRUE(PixelNear(onWhite, {15, 10}, kWhite, 0));
  EXPECT_TRUE(PixelNear(onWhite, {50, 50}, kWhite, 0));
}

// A JPEG marked as JPEG is marked in rows, only the band under the mark held: its file is the one
// the whole picture marked and saved gives, also for marks reaching over the edges.
TEST_F(WatermarkRenderTest, JpegMarkedInRowsIsTheWholePictureMarked) {
  // Neither 413 nor 297 is a multiple of 8, so the JPEG blocks at the right and bottom edges are
  // incomplete. The uneven pattern makes a shifted or repeated row change the bytes.
  QImage photo(413, 297, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 251, (x * y) % 253, y % 241));
  const QString src = Path("photo.jpg");
  ASSERT_EQ(imaging::Save(photo, src, "image/jpeg"), imaging::SaveStatus::Ok);
  const QString mark = Write(Regions({60, 30}, 0x80FF0000u, {{{10, 5, 20, 20}, kBlue}}), Path("m.png"));
  const imaging::Picture markPicture = imaging::Source::FromFile(mark).Decode();
  QFont big(font_);
  big.setPointSize(40);
  // Slanted glyphs can reach past their measured box, which a band cut exactly to that box would
  // lose.
  big.setItalic(true);
  struct Case {
    QString text;  // empty: the picture mark
    const QFont* font;
    bool bottomRight;
    QPointF offset;
  };
  // The offsets push marks over different edges: -7 and -20 over the left and top, -30 from the
  // bottom-right corner below the picture, and 5000 entirely outside its 297 rows. The last case
  // starts at fractions of a pixel and runs from 280.25 to 310.25, past the bottom.
  const Case cases[] = {{"© 2026", &font_, true, {10, 10}}, {"gjÅ\nline", &big, false, {-7, -20}},
                        {"low", &big, true, {0, -30}},      {"far", &font_, false, {0, 5000}},
                        {QString(), nullptr, true, {5, 5}}, {QString(), nullptr, false, {-20.5, 280.25}}};
  for (const Case& c : cases) {
    const QString out = Path("out.jpg");
    // The expected picture starts from the decoded JPEG rather than from photo, so both sides
    // carry the same loss from the first save.
    QImage expected = imaging::Source::FromFile(src).Decode().Pixels();
    {
      // The canvas lives in its own block so that drawing has ended before the image is encoded.
      imaging::Canvas painter(expected);
      // Antialiasing and interpolation have to match what the job uses, because a slightly
      // different edge pixel can already change the encoded bytes.
      painter.SetAntialias(true);
      painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
      if (c.font) {
        const QSizeF box = painter.MeasureText(c.text, *c.font);
        painter.DrawText(c.text, steps::WatermarkPoint(expected.size(), box, c.bottomRight, c.offset),
                         *c.font, 0xC0FFFF00u);
      } else {
        const QSizeF size(markPicture.Size());
        painter.DrawImage(markPicture, QRectF(QPointF(0, 0), size),
                          QRectF(steps::WatermarkPoint(expected.size(), size, c.bottomRight, c.offset), size),
                          &identity_);
      }
    }
    const imaging::Outcome marked =
        c.font ? jobs::TextWatermark({}, src, out, c.text, 0, c.bottomRight, true, c.offset, 0xC0FFFF00u,
                                     *c.font)
               : jobs::PictureWatermark({}, src, out, mark, 0, c.bottomRight, true, c.offset, identity_);
    ASSERT_TRUE(marked) << c.text.toStdString();
    // Comparing the encoded bytes also ties the job to the same encoder settings as
    // imaging::Encode.
    EXPECT_EQ(ReadBytes(out), imaging::Encode(expected, "image/jpeg"))
        << c.text.toStdString() << c.offset.y();
  }
}

TEST_F(WatermarkRenderTest, UnreadableMarkPictureFails) {
  // The source is sound, so the missing mark file is what makes the job fail, and it must do so
  // without leaving an output.
  const QString src = Write(Regions({50, 50}, kWhite), Path("f.png"));
  EXPECT_FALSE(jobs::PictureWatermark({}, src, Path("f_w.png"), Path("none.png"), 0, true, true, {0, 0},
                                      imaging::ColorMatrix::Identity()));
  EXPECT_FALSE(QFile::exists(Path("f_w.png")));
}

}  // namespace
}  // namespace vorlanta::render
