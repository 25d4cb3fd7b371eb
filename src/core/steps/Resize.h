// The resize step: the source read at a new size, in every mode the thumbnail jobs know (a
// percentage, a fixed size stretched, fitted on a fill colour or fitted with the overhang cut, one
// side set). The fast way asks the decoder for a reduced scale and scales the rest; the high
// quality one redraws the picture bicubic.
#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>
#include <optional>

#include "Step.h"

namespace vorlanta::steps {

// The three fixed-size modes: stretched to the size, fitted on a fill colour, fitted with the
// overhang cut off (the command line's strict, fill and crop).
enum class PixelMode { Strict = 0, Fill = 1, Crop = 2 };

// (width x wp) div 100 by (height x hp) div 100 in 64-bit integers, truncated: 1024 x 768 at
// 33 % gives 337 x 253. An invalid size when a side would not fit an int.
QSize PercentSize(QSize stored, int widthPercent, int heightPercent);

enum class Side { Width, Height };
// The new size for the side set to size; the other side rounded down.
QSize WOrHSize(QSize source, Side side, int size);

// The geometry of the fitted modes; none when a size is empty (the source did not load).
// Fill mode: where the fitted picture lies on the target canvas.
std::optional<QRect> FitRect(QSize source, QSize target);
// Fast crop mode: the covering thumbnail's size, and in x, y the offset of the window copied from it.
std::optional<QRect> CoverRect(QSize source, QSize target);
// High-quality crop mode: the centre part of the source that has the target's aspect.
std::optional<QRect> CropSourceRect(QSize source, QSize target);

// A size set by a box or a side, for the recipes' resize.
enum class BoxMode {
  Fit,        // inside the box, the aspect kept
  Cover,      // the box filled, the overhang cut off at the centre
  Pad,        // inside the box, on a canvas of the box's size filled with the colour
  Stretch,    // the box's size, the aspect not kept
  Percent,    // both sides by the percentage
  LongEdge,   // the longer side set to edge
  ShortEdge,  // the shorter side set to edge
  Width,      // the width set to edge
  Height,     // the height set to edge
};

struct ResizeBox {
  BoxMode mode = BoxMode::Fit;
  QSize box;                  // Fit, Cover, Pad, Stretch
  int edge = 0;               // LongEdge, ShortEdge, Width, Height
  double widthPercent = 100;  // Percent
  double heightPercent = 100;
  // Fit, Pad and the sides make a picture larger than its source only when asked; Cover and
  // Stretch make the box's size, Percent what it says.
  bool enlarge = false;
  QRgb color = 0xFFFFFFFF;  // Pad's canvas (its alpha kept where the output holds one)
  // The fast way asked: it would be taken only where it draws within 0.5 dB of the high-quality
  // one, which it never does as measured (bench/README.md, "The fast way of the box resize"), so
  // the box is always drawn by the high-quality way.
  bool fast = false;
};

// The size that the box makes of a picture of that size: empty when a value or the picture holds
// no pixel, invalid when it is past what a picture may hold (imaging::kMaxPixels). The other side
// is rounded to the nearest pixel, at least one.
QSize BoxTarget(QSize source, const ResizeBox& box);
// Where a picture of that size lies on Pad's canvas (the canvas is BoxTarget).
std::optional<QRect> PadRect(QSize source, const ResizeBox& box);

class Resize : public Read {
 public:
  // The source's width and height percentages of it, stretched.
  static std::unique_ptr<Resize> Percent(int widthPercent, int heightPercent, bool fast);
  // A fixed size in the mode given; fill counts in the fill mode only (opaque).
  static std::unique_ptr<Resize> To(QSize size, PixelMode mode, bool fast, QRgb fill = 0);
  // A size by a box or a side, drawn bicubic from the source (ResizeBox::fast changes nothing).
  static std::unique_ptr<Resize> Box(const ResizeBox& box);

  QSize Makes(const imaging::Source& source) const override;
  Hold Holds(const imaging::Source& source, bool rows) const override;
  // The picture, whole (the decoder's rows, where it gives them, are drawn as they come).
  Flow Run(const imaging::Source& source, bool rows) const override;

 private:
  Resize(QSize size, int widthPercent, int heightPercent, PixelMode mode, bool fast, QRgb fill);
  // What is drawn for a source: the canvas's size, the mode of drawing it, and, in the fill mode,
  // where the picture lies.
  struct Plan {
    QSize target;
    PixelMode mode;
    std::optional<QRect> placed;
  };
  Plan PlanFor(const imaging::Source& source) const;
  QImage Made(const imaging::Source& source) const;

  QSize size_;  // invalid: the percentages' size
  int widthPercent_, heightPercent_;
  PixelMode mode_;
  bool fast_;
  QRgb fill_;
  std::optional<ResizeBox> box_;
};

// The box's resize of a picture that an earlier step made (a crop, a turn), drawn bicubic.
class Rescale : public Step {
 public:
  explicit Rescale(const ResizeBox& box) : box_(box) {}
  QSize Makes(QSize in) const override { return BoxTarget(in, box_); }
  Hold Holds(QSize in, bool rows) const override;
  std::optional<imaging::Outcome> Run(Flow& flow) const override;

 private:
  ResizeBox box_;
};

}  // namespace vorlanta::steps
