// A recipe: an ordered list of operations on each picture, the output's type with its options, the
// name template and the run's choices, kept as a JSON file that the window and the command line
// both run. ReadRecipe checks every key and value and names the one it refuses, so that a recipe
// that reads is one that can run.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "formats/PictureTypes.h"
#include "jobs/NameTemplate.h"
#include "steps/Crop.h"

namespace vorlanta::recipes {

// How a resize sizes the picture (the JSON key that chooses it).
enum class ResizeMode {
  Fit,        // inside the box, aspect kept
  Cover,      // fills the box, the overhang cut off at the centre
  Pad,        // inside the box, on a colour that fills the rest of it
  Stretch,    // to the box, aspect not kept
  Percent,    // a percentage of each side
  LongEdge,   // the longer side to a length
  ShortEdge,  // the shorter side to a length
  Width,
  Height,
};

struct ResizeStep {
  ResizeMode mode = ResizeMode::Fit;
  QSize box;                // fit, cover, pad, stretch
  int widthPercent = 100;   // percent
  int heightPercent = 100;  // percent
  int edge = 0;             // long-edge, short-edge, width, height: the side's length
  // Fit, pad and the one-side modes leave a smaller picture at its size unless it may grow.
  bool enlarge = false;
  QRgb color = 0xFFFFFFFFu;  // pad: what fills the box around the picture
  bool fast = false;  // the quick route (a reduced decode scaled the rest), as the tabs' "快速创建"
};

struct CropStep {
  steps::Margins margins;
};

enum class Corner { BottomRight, TopLeft };  // the watermark tab's origins

struct WatermarkStep {
  QString text;     // a text mark; empty for a picture mark
  QString picture;  // the watermark picture's path, for a picture mark
  Corner origin = Corner::BottomRight;
  double x = 0;  // the mark's distance from the corner
  double y = 0;
  int opacity = 100;  // percent, 1 to 100
  int minWidth = 0;   // narrower pictures are passed over
  QString family = QStringLiteral("MS Sans Serif");
  int size = 8;  // points
  QRgb color = 0xFF000000u;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

struct SharpenStep {  // an unsharp mask
  double amount = 0.5;
  double radius = 1.0;  // pixels
  int threshold = 0;    // 0 to 255: smaller differences are left alone
};

struct RotateStep {
  int degrees = 90;  // clockwise: 90, 180 or 270
};

struct FlipStep {
  bool horizontal = true;  // mirrored left to right; else top to bottom
};

struct ColourStep {
  bool toSrgb = true;  // else the source's colours are kept
};

using RecipeStep =
    std::variant<ResizeStep, CropStep, WatermarkStep, SharpenStep, RotateStep, FlipStep, ColourStep>;

using jobs::NameSort;  // the order {n} counts in

struct RecipeOutput {
  imaging::Format type = imaging::Format::Unknown;  // Unknown: each picture keeps its own type
  std::optional<int> quality;                       // 1 to 100
  bool lossless = false;
  std::optional<qint64> maxBytes;           // the highest quality whose file fits in this many bytes
  std::optional<int> depth;                 // bits a channel
  QString name = QStringLiteral("{name}");  // the name template (jobs::NameTemplate), without the extension
  int start = 1;                            // the first {n}
  NameSort sort = NameSort::Name;
};

struct Recipe {
  std::vector<RecipeStep> steps;
  RecipeOutput output;
  // The run's metadata choices, where the recipe makes them (unset: the run's own).
  std::optional<bool> keepMetadata;
  std::optional<bool> stripGps;
  bool keepDates = false;
};

// The recipe in the JSON text; none with the reason in error (naming the key and the value) when
// it is not a valid one.
std::optional<Recipe> ReadRecipe(const QByteArray& json, QString* error);
// The recipe as JSON text that ReadRecipe reads back as it is.
QByteArray WriteRecipe(const Recipe& recipe);

// The JSON names of the choices, as the schema writes them ("fit", "long-edge", ...).
QString ResizeModeKey(ResizeMode mode);
QString NameSortKey(NameSort sort);

// Whether an output of type (Unknown: "same") may state a quality and a size limit, or lossless.
bool TakesQuality(imaging::Format type);
bool TakesLossless(imaging::Format type);

}  // namespace vorlanta::recipes
