// The values of the seven job tabs as plain structs, with their design defaults in this one
// place. The window, the settings file and the command line all fill them. Edit values are kept
// as the text the edit would hold, so the tabs' checks and messages apply unchanged.
#pragma once

#include <QRgb>
#include <QString>

namespace vorlanta::jobs {

enum class AffixPosition { Suffix = 0, Prefix = 1 };  // index of the "后缀"/"前缀" list

// The output folder row and the affix row, shared by six tabs.
struct OutputValues {
  QString folder;  // output folder edit text
  QString affix;
  AffixPosition position = AffixPosition::Suffix;
};

struct PercentValues {
  QString width;   // lbEdtRWidth
  QString height;  // lbEdtRHeight
  bool constraint = true;
  bool fast = false;  // Rb1 "快速创建" selected (Rb1X is the design choice)
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

enum class PixelMode { Strict = 0, Fill = 1, Crop = 2 };  // RbNoScale, RbScale, RbScaleCut

struct PixelValues {
  QString width;   // lbEdtWidth
  QString height;  // lbEdtHeight
  PixelMode mode = PixelMode::Strict;
  QRgb fill = 0xFFFFFFFFu;  // ARGB, alpha 255
  bool fast = false;        // Rb2
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

enum class Direction { None = 0, Width = 1, Height = 2 };  // RbWOnly / RbHOnly selected

struct WOrHValues {
  Direction direction = Direction::None;
  QString width;   // EdtWOnly
  QString height;  // EdtHOnly
  bool skipSmaller = false;
  bool fast = false;  // Rb3
  OutputValues output{QString(), QStringLiteral("_s"), AffixPosition::Suffix};
};

struct RenameValues {
  QString prefix;             // EdtNewName, used untrimmed
  bool numberMode = true;     // RbRenameNumber selected; anything else is random mode
};

// Index of CmbD: 0 jpg, 1 bmp, 2 gif, 3 png, 4 tif; -1 when nothing is selected.
struct ConvertValues {
  int target = 0;
  OutputValues output{QString(), QString(), AffixPosition::Suffix};
};

struct CropValues {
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

enum class Origin { BottomRight = 0, TopLeft = 1 };  // index of CmbOrigin

struct WatermarkValues {
  Origin origin = Origin::BottomRight;
  QString x;                                // EdtWatermarkX
  QString y;                                // EdtWatermarkY
  QString opacity = QStringLiteral("100");  // EdtWatermarkOpacity
  bool textMode = true;                     // RbText selected (else RbImgWatermark)
  QString text;                             // EdtWatermark
  FontValues font;                          // the font of EdtWatermarkFont
  QString picture;                          // EdtWatermarkPic
  QString minWidth = QStringLiteral("0");   // EdtMinWidth
  OutputValues output{QString(), QStringLiteral("_w"), AffixPosition::Suffix};
};

}  // namespace vorlanta::jobs
