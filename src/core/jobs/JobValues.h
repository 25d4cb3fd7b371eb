// The values of the seven job tabs as plain structs, with their design defaults in this one
// place. The window, the settings file and the command line all fill them. Edit values are kept
// as the text the edit would hold, so the tabs' checks and messages apply unchanged.
#pragma once

#include <QRgb>
#include <QString>

#include "NameTemplate.h"
#include "formats/PictureTypes.h"
#include "steps/Resize.h"

namespace vorlanta::jobs {

enum class AffixPosition { Suffix = 0, Prefix = 1 };  // index of the "后缀"/"前缀" list

// The output folder row and the affix row, shared by six tabs.
struct OutputValues {
  QString folder;  // output folder edit text
  QString affix;
  AffixPosition position = AffixPosition::Suffix;
};

// Each struct's Field names the values that a check can refuse; the front end maps them to its
// controls (FieldRef).
struct PercentValues {
  enum class Field { Width, Height, OutputFolder };
  QString width;   // width percentage
  QString height;  // height percentage
  bool constraint = true;
  bool fast = false;  // "快速创建" selected ("高质量创建" is the design choice)
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

using steps::PixelMode;

struct PixelValues {
  enum class Field { Width, Height, OutputFolder };
  QString width;
  QString height;
  PixelMode mode = PixelMode::Strict;
  QRgb fill = 0xFFFFFFFFu;  // ARGB, alpha 255
  bool fast = false;        // "快速创建"
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

enum class Direction { None = 0, Width = 1, Height = 2 };  // which of the two sides is chosen

struct WOrHValues {
  enum class Field { Width, Height, OutputFolder };
  Direction direction = Direction::None;
  QString width;   // the width edit
  QString height;  // the height edit
  bool skipSmaller = false;
  bool fast = false;  // "快速创建"
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

struct RenameValues {
  enum class Field { Template };
  QString prefix;          // the new name prefix, used untrimmed
  bool numberMode = true;  // numbers 1, 2, 3...; else three random characters
  // Beyond the tab (the command line, recipes): new names from a name template (NameTemplate.h)
  // and the file's own extension, {n} counting from start in order within each folder; empty
  // keeps the tab's prefix and tag.
  QString nameTemplate;
  NameSort order = NameSort::Name;
  qint64 start = 1;
};

// The target type of the conversion list (its items in imaging::ConversionTargets() order);
// Unknown when nothing is selected.
struct ConvertValues {
  enum class Field { OutputFolder };
  imaging::Format target = imaging::ConversionTarget(0);  // the list's first item
  OutputValues output{QString(), QString(), AffixPosition::Suffix};
};

struct CropValues {
  enum class Field { Left, Top, Right, Bottom, OutputFolder };
  QString left = QStringLiteral("0");
  QString top = QStringLiteral("0");
  QString right;
  QString bottom;
  OutputValues output{QString(), QStringLiteral("_c"), AffixPosition::Suffix};
};

// A colour as the window stores it: red in the lowest byte; top byte FF names a system colour.
using UiColor = qint32;
constexpr UiColor kWindowTextColor = -16777208;  // system colour 8

struct FontValues {
  QString family = QStringLiteral("MS Sans Serif");
  int pointSize = 8;
  int charset = 1;
  UiColor color = kWindowTextColor;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

enum class Origin { BottomRight = 0, TopLeft = 1 };  // index in the origin list

struct WatermarkValues {
  enum class Field { X, Y, Opacity, Text, MinWidth, OutputFolder };
  Origin origin = Origin::BottomRight;
  QString x;
  QString y;
  QString opacity = QStringLiteral("100");  // percent
  bool textMode = true;                     // a text watermark (else a picture)
  QString text;
  FontValues font;                         // the text's font and colour
  QString picture;                         // the watermark picture's path
  QString minWidth = QStringLiteral("0");  // narrower pictures are passed over
  OutputValues output{QString(), QStringLiteral("_w"), AffixPosition::Suffix};
};

}  // namespace vorlanta::jobs
