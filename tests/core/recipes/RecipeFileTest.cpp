// A recipe read from its JSON text and written back: every key of the schema, the defaults of what
// a file leaves out, and the refusals that name the key and the value.
#include <gtest/gtest.h>

#include "recipes/Recipe.h"

namespace vorlanta::recipes {
namespace {

// Reads recipes from JSON text, checks the fields they give, writes one back and reads it again,
// and tries a table of texts that must be refused. Reading returns an optional recipe and puts the
// reason for a refusal into the error string. MustRead is for texts that should be valid: on a
// refusal it records a failure with the reason and carries on with a default recipe. Callers
// therefore assert the number of steps before they index them. Steps are variants, and std::get
// throws if a step has another type than the test expects.
Recipe MustRead(const char* json) {
  QString error;
  const std::optional<Recipe> recipe = ReadRecipe(QByteArray(json), &error);
  EXPECT_TRUE(recipe) << error.toStdString();
  return recipe.value_or(Recipe());
}

TEST(RecipeFile, ReadsTheWebExample) {
  const Recipe recipe = MustRead(R"({"steps": [{"resize": {"fit": "2048x2048"}},
             {"sharpen": {"amount": 0.5}},
             {"watermark": {"text": "(c) 2026", "origin": "bottom-right", "x": 20, "y": 20, "opacity": 60}}],
   "output": {"type": "webp", "quality": 80, "name": "{name}_web"},
   "metadata": {"keep": true, "strip-gps": true},
   "keep-dates": true})");
  ASSERT_EQ(recipe.steps.size(), 3u);
  const auto& resize = std::get<ResizeStep>(recipe.steps[0]);
  EXPECT_EQ(resize.mode, ResizeMode::Fit);
  EXPECT_EQ(resize.box, QSize(2048, 2048));
  // The text does not mention enlarging, so this is the default.
  EXPECT_FALSE(resize.enlarge);
  EXPECT_DOUBLE_EQ(std::get<SharpenStep>(recipe.steps[1]).amount, 0.5);
  const auto& mark = std::get<WatermarkStep>(recipe.steps[2]);
  EXPECT_EQ(mark.text, QStringLiteral("(c) 2026"));
  EXPECT_EQ(mark.origin, Corner::BottomRight);
  EXPECT_EQ(mark.x, 20);
  EXPECT_EQ(mark.opacity, 60);
  EXPECT_EQ(recipe.output.type, imaging::Format::Webp);
  EXPECT_EQ(recipe.output.quality, 80);
  EXPECT_EQ(recipe.output.name, QStringLiteral("{name}_web"));
  EXPECT_EQ(recipe.keepMetadata, true);
  EXPECT_EQ(recipe.stripGps, true);
  EXPECT_TRUE(recipe.keepDates);
}

// A step of one value may give it alone.
TEST(RecipeFile, StepsOfOneValueTakeItAlone) {
  const Recipe recipe = MustRead(R"({"steps": [{"rotate": 270}, {"flip": "vertical"}, {"colour": "srgb"},
                                               {"colour": "keep"}]})");
  ASSERT_EQ(recipe.steps.size(), 4u);
  EXPECT_EQ(std::get<RotateStep>(recipe.steps[0]).degrees, 270);
  // The direction is kept as one bool, so "vertical" reads as not horizontal.
  EXPECT_FALSE(std::get<FlipStep>(recipe.steps[1]).horizontal);
  EXPECT_TRUE(std::get<ColourStep>(recipe.steps[2]).toSrgb);
  EXPECT_FALSE(std::get<ColourStep>(recipe.steps[3]).toSrgb);
  QString error;
  EXPECT_FALSE(ReadRecipe(R"({"steps": [{"rotate": 45}]})", &error));
  // The message gives the full key, degrees included, although the file used the short form.
  EXPECT_TRUE(error.contains(QStringLiteral("steps[0].rotate.degrees"))) << error.toStdString();
  // Sharpen has several values, so a bare number is refused and the step itself is named.
  EXPECT_FALSE(ReadRecipe(R"({"steps": [{"sharpen": 0.5}]})", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("steps[0].sharpen"))) << error.toStdString();
}

TEST(RecipeFile, WhatAFileLeavesOutKeepsTheSourceAndTheRunsChoices) {
  const Recipe recipe = MustRead("{}");
  EXPECT_TRUE(recipe.steps.empty());
  // Unknown stands for the source's own type; writing "same" gives the same result as leaving the
  // key out.
  EXPECT_EQ(recipe.output.type, imaging::Format::Unknown);
  EXPECT_FALSE(recipe.output.quality);
  EXPECT_EQ(recipe.output.name, QStringLiteral("{name}"));
  EXPECT_FALSE(recipe.keepMetadata);
  EXPECT_FALSE(recipe.stripGps);
  EXPECT_EQ(MustRead(R"({"output": {"type": "same"}})").output.type, imaging::Format::Unknown);
  // Type names are read without regard to case, and "jpg" is accepted for JPEG.
  EXPECT_EQ(MustRead(R"({"output": {"type": "JPG"}})").output.type, imaging::Format::Jpeg);
}

// Every step and mode, with values other than the defaults, written and read back unchanged.
TEST(RecipeFile, EveryStepRoundTrips) {
  Recipe recipe;
  // Height has to stay the last ResizeMode for this loop to reach them all. The modes run from 0
  // to 8, and each step lands at the index equal to its mode, which the lookups below depend on.
  for (int mode = 0; mode <= int(ResizeMode::Height); ++mode) {
    ResizeStep resize;
    resize.mode = ResizeMode(mode);
    // Numbers made from the mode let a value that ends up in the wrong step be noticed: Pad is
    // mode 2, so its box is 3002 wide.
    resize.box = QSize(3000 + mode, 17);
    resize.widthPercent = 33;
    // Even modes get two different percentages and odd modes get equal ones. Percent is even, so
    // it must carry 33 and 250 separately.
    resize.heightPercent = mode % 2 ? 33 : 250;
    resize.edge = 1200 + mode;
    resize.enlarge = mode % 2;
    resize.fast = mode % 3 == 0;
    resize.color = 0xFF123456u;
    recipe.steps.push_back(resize);
  }
  recipe.steps.push_back(CropStep{{1, 2, 3, 4}});
  WatermarkStep text;
  // Characters outside ASCII test the UTF-8 path, and the quotes test the escaping.
  text.text = QStringLiteral("© 二〇二六 \"q\"");
  text.origin = Corner::TopLeft;
  text.x = 2.5;
  // An offset may be negative, unlike a crop margin, which is refused below zero.
  text.y = -3;
  // The lowest opacity accepted; 0 is among the refusals below.
  text.opacity = 1;
  text.minWidth = 640;
  text.family = QStringLiteral("DejaVu Sans");
  text.size = 24;
  text.color = 0xFFFF8000u;
  text.bold = text.italic = text.underline = text.strikeOut = true;
  recipe.steps.push_back(text);
  // Only the picture is set here, so the other fields go through with their defaults.
  WatermarkStep picture;
  picture.picture = QStringLiteral("/pictures/logo.png");
  recipe.steps.push_back(picture);
  recipe.steps.push_back(SharpenStep{1.25, 0.8, 3});
  // The three turns a recipe may hold; 45 is refused elsewhere in these tests.
  for (int degrees : {90, 180, 270}) recipe.steps.push_back(RotateStep{degrees});
  recipe.steps.push_back(FlipStep{false});
  recipe.steps.push_back(FlipStep{true});
  recipe.steps.push_back(ColourStep{false});
  recipe.steps.push_back(ColourStep{true});
  recipe.output.type = imaging::Format::Avif;
  recipe.output.quality = 63;
  recipe.output.lossless = true;
  // More than 32 bits can hold, so a narrower integer anywhere on the way would change it.
  recipe.output.maxBytes = 5000000000LL;
  // Depth depends on the type: 10 is accepted for AVIF here, while 16 is refused for JPEG and 12
  // for PNG below.
  recipe.output.depth = 10;
  recipe.output.name = QStringLiteral("{date:%Y%m%d-%H%M%S}_{n:04}_{w}x{h}");
  recipe.output.start = 0;
  recipe.output.sort = NameSort::DateTaken;
  recipe.keepMetadata = false;
  recipe.stripGps = true;
  recipe.keepDates = true;

  const QByteArray written = WriteRecipe(recipe);
  QString error;
  const std::optional<Recipe> read = ReadRecipe(written, &error);
  ASSERT_TRUE(read) << error.toStdString() << "\n" << written.toStdString();
  // Equal text shows that reading lost nothing that was written. A field that WriteRecipe left out
  // would be missing both times and pass, which is why single values are compared below.
  EXPECT_EQ(WriteRecipe(*read), written);
  ASSERT_EQ(read->steps.size(), recipe.steps.size());
  // The variant's index tells the kind of step, so this checks kinds and order but not contents.
  for (size_t i = 0; i < recipe.steps.size(); ++i) EXPECT_EQ(read->steps[i].index(), recipe.steps[i].index());
  const auto& pad = std::get<ResizeStep>(read->steps[int(ResizeMode::Pad)]);
  EXPECT_EQ(pad.box, QSize(3002, 17));
  EXPECT_EQ(pad.color, 0xFF123456u);
  EXPECT_EQ(std::get<ResizeStep>(read->steps[int(ResizeMode::Percent)]).heightPercent, 250);
  // 1200 plus mode 8.
  EXPECT_EQ(std::get<ResizeStep>(read->steps[int(ResizeMode::Height)]).edge, 1208);
  // Nine resizes take indexes 0 to 8 and the crop takes 9, so the text mark is at 10. A new resize
  // mode moves it.
  const auto& mark = std::get<WatermarkStep>(read->steps[10]);
  EXPECT_EQ(mark.text, text.text);
  EXPECT_EQ(mark.color, 0xFFFF8000u);
  EXPECT_TRUE(mark.strikeOut);
  EXPECT_EQ(read->output.maxBytes, 5000000000LL);
  EXPECT_EQ(read->output.sort, NameSort::DateTaken);
  EXPECT_EQ(read->keepMetadata, false);
}

// Each refusal names the key where the value lies and shows the value.
TEST(RecipeFile, RefusesBadRecipesNamingKeyAndValue) {
  // A recipe to refuse and the pieces its message has to contain, all of them, in no set order.
  struct Case {
    const char* json;
    std::vector<const char*> named;  // what the message must hold
  };
  // Not const, because the recipe with too many steps is built in code and appended after the
  // table.
  std::vector<Case> cases = {
      {R"({"steps": [{"blur": {}}]})", {"steps[0]", "\"blur\""}},
      {R"({"steps": [{"resize": {"fit": "0x2048"}}]})", {"steps[0].resize.fit", "\"0x2048\""}},
      {R"({"steps": [{"resize": {"width": 0}}]})", {"steps[0].resize.width", "0"}},
      {R"({"steps": [{"resize": {"long-edge": 20.5}}]})", {"steps[0].resize.long-edge", "20.5"}},
      {R"({"steps": [{"resize": {"fit": "10x10", "cover": "10x10"}}]})", {"steps[0].resize"}},
      {R"({"steps": [{"resize": {}}]})", {"steps[0].resize"}},
      {R"({"steps": [{"resize": {"fit": "10x10", "enlarge": "yes"}}]})",
       {"steps[0].resize.enlarge", "\"yes\""}},
      {R"({"steps": [{"resize": {"pad": "10x10", "color": "white"}}]})",
       {"steps[0].resize.color", "\"white\""}},
      {R"({"steps": [{"crop": {"left": 10}}, {"crop": {"left": -1}}]})", {"steps[1].crop.left", "-1"}},
      {R"({"steps": [{"sharpen": {"amount": 0.5, "radius": 0}}]})", {"steps[0].sharpen.radius", "0"}},
      {R"({"steps": [{"rotate": {"degrees": 45}}]})", {"steps[0].rotate.degrees", "45"}},
      {R"({"steps": [{"rotate": {}}]})", {"steps[0].rotate.degrees"}},
      {R"({"steps": [{"flip": {"direction": "diagonal"}}]})", {"steps[0].flip.direction", "\"diagonal\""}},
      {R"({"steps": [{"colour": {"to": "cmyk"}}]})", {"steps[0].colour.to", "\"cmyk\""}},
      {R"({"steps": [{"watermark": {"text": "a", "opacity": 0}}]})", {"steps[0].watermark.opacity", "0"}},
      {R"({"steps": [{"watermark": {"opacity": 50}}]})", {"steps[0].watermark"}},
      {R"({"steps": [{"watermark": {"text": "a", "origin": "centre"}}]})",
       {"steps[0].watermark.origin", "\"centre\""}},
      {R"({"steps": [{"watermark": {"text": "a", "font": {"size": 0}}}]})",
       {"steps[0].watermark.font.size", "0"}},
      {R"({"steps": [{"resize": {"fit": "9x9"}, "crop": {}}]})", {"steps[0]"}},
      {R"({"steps": {"resize": {}}})", {"steps"}},
      {R"({"output": {"quality": 101}})", {"output.quality", "101"}},
      {R"({"output": {"quality": 0}})", {"output.quality", "0"}},
      {R"({"output": {"type": "png", "quality": 80}})", {"output.quality", "80"}},
      {R"({"output": {"type": "jpeg", "lossless": true}})", {"output.lossless", "true"}},
      {R"({"output": {"type": "xcf"}})", {"output.type", "\"xcf\""}},
      {R"({"output": {"max-bytes": 0}})", {"output.max-bytes", "0"}},
      {R"({"output": {"depth": 9}})", {"output.depth", "9"}},
      {R"({"output": {"type": "jpg", "depth": 16}})", {"output.depth", "16"}},
      {R"({"output": {"type": "gif", "max-bytes": 1000}})", {"output.max-bytes", "1000"}},
      {R"({"output": {"type": "png", "depth": 12}})", {"output.depth", "12"}},
      {R"({"output": {"name": ".{name}"}})", {"output.name", ".{name}"}},
      {R"({"output": {"name": ".."}})", {"output.name", ".."}},
      {R"({"output": {"name": "{name}_{size}"}})", {"output.name", "{size}"}},
      {R"({"output": {"name": "../{name}"}})", {"output.name", "../{name}"}},
      {R"({"output": {"name": "{name"}})", {"output.name", "{name"}},
      {R"({"output": {"name": ""}})", {"output.name"}},
      {R"({"output": {"qualty": 80}})", {"output.qualty"}},
      {R"({"metadata": {"keep": 1}})", {"metadata.keep", "1"}},
      {R"({"keep-dates": true, "shrink": 2})", {"shrink"}},
      {R"({"steps": [)", {"JSON"}},
      {R"([1, 2])", {"JSON"}},
  };
  QByteArray many = R"({"steps": [)";
  // Makes 101 steps, one over the limit, with a comma before each but the first.
  for (int i = 0; i < 101; ++i) many += QByteArray(i ? "," : "") + R"({"rotate": {"degrees": 90}})";
  many += "]}";
  // A step holds no comma of its own, so the last comma is the one before step 101. Cutting there
  // drops that step along with the closing brackets, which are then put back.
  const QByteArray hundred = many.left(many.lastIndexOf(',')) + "]}";
  // Exactly 100 steps are still accepted, and a caller that needs no reason may pass a null error.
  EXPECT_TRUE(ReadRecipe(hundred, nullptr));
  // The case stores a bare pointer into many, so many must not be changed from here until the loop
  // has ended.
  cases.push_back({many.constData(), {"steps", "100"}});
  for (const Case& c : cases) {
    // Declared inside the loop, so a case that sets no message cannot pass on the text of the one
    // before.
    QString error;
    EXPECT_FALSE(ReadRecipe(QByteArray(c.json), &error)) << c.json;
    for (const char* named : c.named)
      EXPECT_TRUE(error.contains(QString::fromUtf8(named))) << c.json << " -> " << error.toStdString();
  }
}

}  // namespace
}  // namespace vorlanta::recipes
