// The runner of a chain of steps: what it reserves, worked out from the steps once, and how a
// chain ends.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/PictureTypes.h"
#include "imaging/Thumbnail.h"
#include "picture/MemoryBudget.h"
#include "steps/Crop.h"
#include "steps/Decode.h"
#include "steps/Mark.h"
#include "steps/Redraw.h"
#include "steps/Resize.h"
#include "steps/Runner.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta::steps {
namespace {

using namespace vorlanta::testing;

// A read and a step that hold what they are told and make what they are told.
class FixedRead : public Read {
 public:
  FixedRead(QSize makes, Hold hold, bool rows = false) : makes_(makes), hold_(hold), rows_(rows) {}
  QSize Makes(const imaging::Source&) const override { return makes_; }
  bool GivesRows(const imaging::Source&) const override { return rows_; }
  Hold Holds(const imaging::Source&, bool) const override { return hold_; }
  Flow Run(const imaging::Source& source, bool) const override {
    Flow flow;
    flow.picture = source.Decode();
    return flow;
  }

 private:
  QSize makes_;
  Hold hold_;
  bool rows_;
};

class FixedStep : public Step {
 public:
  FixedStep(Hold hold, std::optional<imaging::Outcome> ends = std::nullopt,
            imaging::Outcome prepared = imaging::Outcome::Written())
      : hold_(hold), ends_(ends), prepared_(prepared) {}
  bool TakesRows(QSize) const override { return true; }
  Hold Holds(QSize, bool) const override { return hold_; }
  imaging::Outcome Prepare() override { return prepared_; }
  std::optional<imaging::Outcome> Run(Flow&) const override {
    ++runs;
    return ends_;
  }
  mutable int runs = 0;

 private:
  Hold hold_;
  std::optional<imaging::Outcome> ends_;
  imaging::Outcome prepared_;
};

class ChainTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Picture(const QString& name, QSize size = {40, 30}) const {
    return Write(Regions(size, kRed, {{{20, 0, 20, 30}, kBlue}}), Path(name));
  }
  static const imaging::PictureType* Type(const QString& path) { return imaging::TypeOfName(path); }
  QTemporaryDir dir_;
  const imaging::RunContext run_;
};

// Each step's working memory lies beside what the steps before it keep; what a step holds
// throughout lies beside all of them.
TEST_F(ChainTest, MemoryIsTheMostThatTheStepsHoldAtOnce) {
  const QString png = Picture("a.png");
  const imaging::Source source = OpenFor(run_, png, Path("out.png"));
  const QSize made(40, 30);
  const qint64 save = SavedMemory(made, Type(png));
  struct Case {
    Hold read;
    std::vector<Hold> steps;
    qint64 expected;
  };
  const Case cases[] = {
      {{100, 0, 0}, {}, qMax<qint64>(100, save)},                     // the decode is gone before the save
      {{100, 100, 0}, {}, 100 + save},                                // the read keeps what it made
      {{100, 0, 0}, {{save + 7, 0, 0}}, save + 7},                    // a step that holds more than the save
      {{100, 60, 0}, {{50, 50, 0}, {10, 0, 0}}, 60 + 50 + save},      // kept by each, beside the save
      {{100, 0, 0}, {{0, 0, 1000}}, 1000 + qMax<qint64>(100, save)},  // a picture of the step's own
  };
  for (const Case& c : cases) {
    Chain chain(std::make_unique<FixedRead>(made, c.read), Encode(Path("out.png"), Type(png)));
    for (const Hold& hold : c.steps) chain.Then(std::make_unique<FixedStep>(hold));
    EXPECT_EQ(ChainMemory(chain, source, false), c.expected);
  }
}

// A decode straight to the encoder reserves what the conversion reserved as a route of its own: a
// JPEG's rows beside the encoded output, another picture's decode or its save, whichever is more.
TEST_F(ChainTest, DecodeToEncodeReservesTheConversionsFigure) {
  const QString jpeg = Picture("a.jpg", {640, 480});
  const QString png = Picture("b.png", {640, 480});
  const QSize size(640, 480);
  for (const QString& output : {Path("out.jpg"), Path("out.png")}) {
    const imaging::Source rows = OpenFor(run_, jpeg, output);
    const Chain fromJpeg(std::make_unique<Decode>(), Encode(output, Type(output)));
    ASSERT_TRUE(RunsInRows(fromJpeg, rows)) << output.toStdString();
    EXPECT_EQ(ChainMemory(fromJpeg, rows, true), rows.RowsMemory(QSize()) + EncodedMemory(size, Type(output)))
        << output.toStdString();
    const imaging::Source whole = OpenFor(run_, png, output);
    const Chain fromPng(std::make_unique<Decode>(), Encode(output, Type(output)));
    EXPECT_FALSE(RunsInRows(fromPng, whole)) << output.toStdString();
    EXPECT_EQ(ChainMemory(fromPng, whole, false),
              qMax(whole.DecodeMemory(), SavedMemory(size, Type(output))));
  }
}

// A crop reserves what the cropping route reserved: a JPEG's rows of the part beside the encoded
// part; another picture drawn whole into the part, or its save, whichever is more.
TEST_F(ChainTest, CropReservesTheCroppingFigure) {
  const Margins margins{10, 20, 30, 40};
  const QRect part(10, 20, 600, 420);
  const QString jpeg = Picture("a.jpg", {640, 480});
  const imaging::Source rows = OpenFor(run_, jpeg, jpeg);
  const Chain fromJpeg(std::make_unique<Crop>(margins), Encode(jpeg, Type(jpeg)));
  ASSERT_TRUE(RunsInRows(fromJpeg, rows));
  EXPECT_EQ(ChainMemory(fromJpeg, rows, true),
            rows.RowsOfRegionMemory(part) + EncodedMemory(part.size(), Type(jpeg)));
  const QString png = Picture("b.png", {640, 480});
  const imaging::Source whole = OpenFor(run_, png, png);
  const Chain fromPng(std::make_unique<Crop>(margins), Encode(png, Type(png)));
  EXPECT_FALSE(RunsInRows(fromPng, whole));
  EXPECT_EQ(ChainMemory(fromPng, whole, false),
            qMax(RedrawMemory(whole, QRectF(part), part.size(), QRectF(QPointF(0, 0), QSizeF(part.size()))),
                 SavedMemory(part.size(), Type(png))));
}

// A resize reserves what the thumbnail routes reserved: the fast way its reduced decode and scaling
// beside the picture saved, the high-quality way its redraw or the save, whichever is more.
TEST_F(ChainTest, ResizeReservesTheThumbnailFigures) {
  const QSize target(100, 100);
  for (const char* name : {"a.jpg", "b.png"}) {
    const QString path = Picture(QString::fromLatin1(name), {640, 480});
    const imaging::Source source = OpenFor(run_, path, path);
    const QSize half(320, 240);
    const QRect placed = *FitRect(source.Size(), target);
    const QRect part = *CropSourceRect(source.Size(), target);
    const QRectF whole(QPointF(0, 0), QSizeF(source.Size()));
    const qint64 save = SavedMemory(target, Type(path));
    struct Case {
      const char* what;
      std::unique_ptr<Resize> resize;
      qint64 expected;
    };
    Case cases[] = {
        {"percent fast", Resize::Percent(50, 50, true),
         imaging::ThumbnailMemory(source, half) + SavedMemory(half, Type(path))},
        {"percent quality", Resize::Percent(50, 50, false),
         qMax(RedrawWholeMemory(source, half), SavedMemory(half, Type(path)))},
        {"fill fast", Resize::To(target, PixelMode::Fill, true, kWhite),
         imaging::ThumbnailMemory(source, placed.size()) + save},
        {"fill quality", Resize::To(target, PixelMode::Fill, false, kWhite),
         qMax(RedrawMemory(source, whole, target, QRectF(placed)), save)},
        {"crop fast", Resize::To(target, PixelMode::Crop, true),
         imaging::ThumbnailMemory(source, CoverRect(source.Size(), target)->size()) + save},
        {"crop quality", Resize::To(target, PixelMode::Crop, false),
         qMax(RedrawMemory(source, QRectF(part), target, QRectF(QPointF(0, 0), QSizeF(target))), save)},
    };
    for (Case& c : cases) {
      const Chain chain(std::move(c.resize), Encode(path, Type(path)));
      EXPECT_FALSE(RunsInRows(chain, source)) << name << " " << c.what;
      EXPECT_EQ(ChainMemory(chain, source, false), c.expected) << name << " " << c.what;
    }
  }
}

// A picture watermark reserves what the watermark route reserved: its own picture read and
// decoded for the whole call, beside a JPEG's rows, the band of rows the mark covers (its height
// and that again with two rows above and below) and the encoded output, or beside another
// picture's decode or its save, whichever is more.
TEST_F(ChainTest, PictureMarkReservesTheWatermarkFigure) {
  const QString markPath = Write(Regions({20, 10}, kBlue), Path("mark.png"));
  const QSize size(640, 480);
  for (const char* name : {"a.jpg", "b.png"}) {
    const QString path = Picture(QString::fromLatin1(name), size);
    const imaging::Source source = OpenFor(run_, path, path);
    imaging::Source mark = imaging::Source::Open(markPath, run_);
    const qint64 own = mark.FileBytes() + mark.DecodeMemory();
    Chain chain(std::make_unique<Decode>(), Encode(path, Type(path)));
    chain.Then(
        std::make_unique<PictureMark>(Placing{0, false, {0, 0}}, mark, imaging::ColorMatrix::Identity()));
    const bool rows = RunsInRows(chain, source);
    EXPECT_EQ(rows, QByteArray(name) == "a.jpg");
    const qint64 expected = rows ? source.RowsMemory(QSize()) + imaging::PixelMemory({640, 10 + 12}) +
                                       EncodedMemory(size, Type(path))
                                 : qMax(source.DecodeMemory(), SavedMemory(size, Type(path)));
    EXPECT_EQ(ChainMemory(chain, source, rows), own + expected) << name;
  }
}

// A crop of a picture whose reader reads no part alone is cut from its rows, each pixel in place.
TEST_F(ChainTest, ACropIsCutFromTheRowsOfEveryReaderThatGivesThem) {
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * 7 + y * 3) & 255));
  const Margins margins{5, 7, 11, 3};
  const QRect part(5, 7, 48, 38);
  for (const char* name : {"a.bmp", "a.tif", "a.png"}) {
    const QString source = Write(picture, Path(QString::fromLatin1(name)));
    const QString output = Path(QStringLiteral("%1_out.bmp").arg(name));
    Chain chain(std::make_unique<Crop>(margins), Encode(output, Type(output)));
    EXPECT_TRUE(RunsInRows(chain, OpenFor(run_, source, output))) << name;
    ASSERT_TRUE(RunChain(run_, OpenFor(run_, source, output), chain)) << name;
    EXPECT_EQ(QImage(output).convertToFormat(QImage::Format_RGB32), picture.copy(part)) << name;
  }
}

TEST_F(ChainTest, RunsRowsAndWholePicturesToTheOutput) {
  for (const char* name : {"a.jpg", "a.png"}) {
    const QString source = Picture(name, {64, 48});
    for (const char* out : {"out.jpg", "out.png", "out.bmp"}) {
      const QString output = Path(QStringLiteral("%1_%2").arg(name, out));
      Chain chain(std::make_unique<Decode>(), Encode(output, Type(output)));
      const imaging::Outcome outcome = RunChain(run_, OpenFor(run_, source, output), chain);
      ASSERT_TRUE(outcome) << name << " " << out;
      EXPECT_EQ(outcome.Size(), QSize(64, 48));
      const QImage written(output);
      EXPECT_EQ(written.size(), QSize(64, 48));
      EXPECT_TRUE(PixelNear(written, {5, 20}, kRed));
      EXPECT_TRUE(PixelNear(written, {30, 20}, kBlue));
    }
  }
}

// A picture a step draws is handed on in its own memory, also where the working format reads its
// opaque pixels as RGB32: a copy would hold a canvas more than the chain reserved.
TEST(Flow, AWholePictureIsHandedOnWithoutACopy) {
  for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
    QImage made(64, 48, format);
    made.fill(kRed);
    const uchar* bits = made.constBits();
    const Flow flow = Flow::Whole(std::move(made));
    EXPECT_EQ(flow.picture.Pixels().constBits(), bits) << format;
    EXPECT_EQ(flow.picture.Size(), QSize(64, 48));
  }
}

// Every way a chain stops short writes nothing and names its cause.
TEST_F(ChainTest, AChainThatStopsWritesNothing) {
  const QString source = Picture("a.png");
  const QString output = Path("out.png");
  const auto run = [&](Chain& chain) { return RunChain(run_, OpenFor(run_, source, output), chain); };
  struct Case {
    const char* what;
    QSize makes;
    std::optional<imaging::Outcome> ends;
    imaging::Outcome prepared;
    imaging::Failure expected;
  };
  const Case cases[] = {
      {"no pixel", {0, 30}, {}, imaging::Outcome::Written(), imaging::Failure::TooSmall},
      {"past a size", QSize(), {}, imaging::Outcome::Written(), imaging::Failure::TooLarge},
      {"step ends",
       {40, 30},
       imaging::Outcome::Failed(imaging::Failure::Skipped),
       imaging::Outcome::Written(),
       imaging::Failure::Skipped},
      {"not prepared",
       {40, 30},
       {},
       imaging::Outcome::Failed(imaging::Failure::CannotRead),
       imaging::Failure::CannotRead},
  };
  for (const Case& c : cases) {
    Chain chain(std::make_unique<FixedRead>(c.makes, Hold{}), Encode(output, Type(output)));
    auto step = std::make_unique<FixedStep>(Hold{}, c.ends, c.prepared);
    const FixedStep& seen = *step;
    chain.Then(std::move(step));
    EXPECT_EQ(run(chain).Cause(), c.expected) << c.what;
    EXPECT_EQ(seen.runs, c.ends ? 1 : 0) << c.what;
    EXPECT_FALSE(QFileInfo::exists(output)) << c.what;
  }
  // More than the whole budget can hold.
  imaging::RunContext small;
  small.budget = std::make_shared<imaging::MemoryBudget>(1000);
  Chain chain(std::make_unique<Decode>(), Encode(output, Type(output)));
  EXPECT_EQ(RunChain(small, OpenFor(small, source, output), chain).Cause(), imaging::Failure::TooLarge);
  EXPECT_FALSE(QFileInfo::exists(output));
}

}  // namespace
}  // namespace vorlanta::steps
