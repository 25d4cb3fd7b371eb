/*
 * Works out target sizes and draws pictures at them. Resize starts from a source and lets its
 * decoder reduce the picture while reading; Rescale starts from a picture that a chain already
 * holds. For Resize, PlanFor turns the settings into a target, a pixel mode and a placement, and
 * both Holds and Made follow that plan, so the estimate matches the drawing. Size functions signal
 * trouble through the size itself: an empty size means too small, an invalid one too large.
 */
#include "Resize.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "Redraw.h"
#include "Rounding.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/Resampler.h"

namespace vorlanta::steps {

namespace {

// The larger ratio belongs to the side that has to shrink more. Fitting divides by the larger one,
// covering by the smaller.
struct Ratios {
  double w;  // source width per target width
  double h;
};

Ratios RatiosOf(QSize source, QSize target) {
  return {double(source.width()) / target.width(), double(source.height()) / target.height()};
}

// Must hold before RatiosOf, which divides by the target's sides.
bool Valid(QSize source, QSize target) {
  return source.width() > 0 && source.height() > 0 && target.width() > 0 && target.height() > 0;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int Rounded(double value) { return int(RoundHalfEven(value)); }

QRectF Whole(QSize size) { return QRectF(QPointF(0, 0), QSizeF(size)); }

}  // namespace

// Fractions are dropped, so 33 percent of 101 is 33, and 1 percent of 50 is 0, which makes the
// size empty. The product is formed in 64 bits; a side that is negative or beyond int gives an
// invalid size.
QSize PercentSize(QSize stored, int widthPercent, int heightPercent) {
  const qint64 w = qint64(stored.width()) * widthPercent / 100;
  const qint64 h = qint64(stored.height()) * heightPercent / 100;
  constexpr qint64 kMax = std::numeric_limits<int>::max();
  if (w > kMax || h > kMax || w < 0 || h < 0) return QSize();
  return QSize(int(w), int(h));
}

// The other side follows the aspect and is rounded down: 1000 by 333 at width 500 gives 166, from
// 166.5. A source side of zero gives 0 instead of a division by zero.
QSize WOrHSize(QSize source, Side side, int size) {
  const auto other = [size](qint64 along, qint64 across) {
    if (across == 0) return 0;
    // A side beyond int (a huge target on a narrow picture) would not convert; the largest int
    // is as far beyond any picture the imaging layer makes, so the file simply fails.
    return int(std::min(std::floor(double(along * size) / double(across)), double(INT_MAX)));
  };
  if (side == Side::Width) return QSize(size, other(source.height(), source.width()));
  return QSize(other(source.width(), source.height()), size);
}

// The largest centred rectangle of the source's shape inside the target. For 4000 by 2000 in 800
// by 600 the ratios are 5 and 3.33, so the width is filled, the height is 2000 / 5 = 400 and the
// top is (600 - 400) / 2 = 100.
std::optional<QRect> FitRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  // A picture far narrower than the frame is drawn a pixel thin, not left out of it.
  if (r.w > r.h) {
    const int h = std::max(1, Rounded(source.height() / r.w));
    return QRect(0, (target.height() - h) / 2, target.width(), h);
  }
  const int w = std::max(1, Rounded(source.width() / r.h));
  return QRect((target.width() - w) / 2, 0, w, target.height());
}

// The result mixes two things: its size is that of the scaled picture covering the target, and its
// corner is where the target's window starts inside that picture. For 4000 by 2000 over 800 by
// 600, the covering size is 1200 by 600 and the window starts at x = 200.
std::optional<QRect> CoverRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  if (r.h > r.w) {
    const int h = Rounded(source.height() / r.w);
    return QRect(0, (h - target.height()) / 2, target.width(), h);
  }
  const int w = Rounded(source.width() / r.h);
  return QRect((w - target.width()) / 2, 0, w, target.height());
}

// The same cut as CoverRect, but in the source's own pixels, for drawing straight from the source.
std::optional<QRect> CropSourceRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  if (r.h > r.w) {
    const qint64 excess = RoundHalfEven(source.height() - target.height() * r.w);
    const int y = int(excess / 2);
    return QRect(0, y, source.width(), source.height() - 2 * y);
  }
  // For 4000 by 2000 to 800 by 600 the excess is 4000 - 2666.67, rounded to 1333. Half of it, 666,
  // comes off each side and 2668 columns stay; taking the same amount from both sides keeps the
  // part centred when the excess is odd.
  const qint64 excess = RoundHalfEven(source.width() - target.width() * r.h);
  const int x = int(excess / 2);
  return QRect(x, 0, source.width() - 2 * x, source.height());
}

namespace {

// A size of those sides, rounded to the nearest pixel and at least one: empty when a side is not
// positive, invalid past what a picture may hold.
QSize Checked(double w, double h) {
  // Written as a negated comparison so that NaN is caught too.
  if (!(w > 0) || !(h > 0)) return QSize(0, 0);
  // Tested before rounding, so that no huge double is converted to an integer.
  if (w > INT_MAX || h > INT_MAX) return QSize();
  const qint64 width = std::max<qint64>(1, RoundHalfEven(w));
  const qint64 height = std::max<qint64>(1, RoundHalfEven(h));
  // Both sides are within int by the time they are multiplied, so the 64-bit product cannot
  // overflow.
  if (width > INT_MAX || height > INT_MAX || width * height > imaging::kMaxPixels) return QSize();
  return QSize(int(width), int(height));
}

// The source with one side set to n, the aspect kept; the source itself where that would enlarge
// it and enlarging is not asked.
QSize BySide(QSize source, Side side, qint64 n, bool enlarge) {
  if (n <= 0) return QSize(0, 0);
  const double w = source.width(), h = source.height();
  if (side == Side::Width) {
    // A picture already at or below the asked side comes back unchanged, without passing through
    // Checked.
    if (!enlarge && n >= source.width()) return source;
    // For 3000 by 2000 at width 600 the height is 2000 * 600 / 3000 = 400.
    return Checked(double(n), h * double(n) / w);
  }
  if (!enlarge && n >= source.height()) return source;
  return Checked(w * double(n) / h, double(n));
}

// Fit's size: the side that reaches the box first is set to it.
QSize Fitted(QSize source, QSize box, bool enlarge) {
  if (box.width() <= 0 || box.height() <= 0) return QSize(0, 0);
  // Compares the aspects by cross-multiplying in 64 bits, with no division to round. 4000 by 3000
  // in an 800 by 800 box gives 3,200,000 against 2,400,000, so the width is set and the result is
  // 800 by 600.
  const bool byWidth = qint64(source.width()) * box.height() >= qint64(source.height()) * box.width();
  return byWidth ? BySide(source, Side::Width, box.width(), enlarge)
                 : BySide(source, Side::Height, box.height(), enlarge);
}

}  // namespace

QSize BoxTarget(QSize source, const ResizeBox& b) {
  if (source.width() <= 0 || source.height() <= 0) return QSize(0, 0);
  // A square picture counts as wide, so its long edge is the width and its short edge the height.
  const bool wide = source.width() >= source.height();
  switch (b.mode) {
    case BoxMode::Fit:
      return Fitted(source, b.box, b.enlarge);
    case BoxMode::Pad: {
      const QSize fitted = Fitted(source, b.box, b.enlarge);
      // The canvas is the full box, but only if the picture itself can be fitted. Otherwise the
      // fitted size is returned, so that the caller sees which kind of failure it was.
      return fitted.isValid() && !fitted.isEmpty() ? Checked(b.box.width(), b.box.height()) : fitted;
    }
    case BoxMode::Cover:
    case BoxMode::Stretch:
      return Checked(b.box.width(), b.box.height());
    case BoxMode::Percent:
      return Checked(source.width() * b.widthPercent / 100, source.height() * b.heightPercent / 100);
    case BoxMode::LongEdge:
      return BySide(source, wide ? Side::Width : Side::Height, b.edge, b.enlarge);
    case BoxMode::ShortEdge:
      // The short edge of a wide picture is its height: 4000 by 3000 at 600 gives 800 by 600.
      return BySide(source, wide ? Side::Height : Side::Width, b.edge, b.enlarge);
    case BoxMode::Width:
      return BySide(source, Side::Width, b.edge, b.enlarge);
    case BoxMode::Height:
      return BySide(source, Side::Height, b.edge, b.enlarge);
  }
  return QSize(0, 0);
}

// Centres the fitted picture on the box-sized canvas. Without enlarging, 200 by 100 in an 800 by
// 600 box keeps its size and sits at (300, 250).
std::optional<QRect> PadRect(QSize source, const ResizeBox& box) {
  const QSize canvas = BoxTarget(source, box);
  const QSize fitted = Fitted(source, box.box, box.enlarge);
  if (canvas.isEmpty() || !canvas.isValid() || fitted.isEmpty() || !fitted.isValid()) return std::nullopt;
  return QRect((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2, fitted.width(),
               fitted.height());
}

Resize::Resize(QSize size, int widthPercent, int heightPercent, PixelMode mode, bool fast, QRgb fill)
    : size_(size),
      widthPercent_(widthPercent),
      heightPercent_(heightPercent),
      mode_(mode),
      fast_(fast),
      fill_(fill) {}

std::unique_ptr<Resize> Resize::Percent(int widthPercent, int heightPercent, bool fast) {
  // The size is left invalid on purpose: PlanFor uses the percentages only then.
  return std::unique_ptr<Resize>(
      new Resize(QSize(), widthPercent, heightPercent, PixelMode::Strict, fast, 0));
}

std::unique_ptr<Resize> Resize::To(QSize size, PixelMode mode, bool fast, QRgb fill) {
  return std::unique_ptr<Resize>(new Resize(size, 0, 0, mode, fast, fill));
}

std::unique_ptr<Resize> Resize::Box(const ResizeBox& box) {
  std::unique_ptr<Resize> made(new Resize(QSize(), 0, 0, PixelMode::Strict, false, box.color));
  // Once box_ is set, PlanFor ignores the size, the percentages and the mode given to the
  // constructor. The fast flag stays false, so a box is drawn with the high-quality redraw.
  made->box_ = box;
  return made;
}

Resize::Plan Resize::PlanFor(const imaging::Source& source) const {
  const QSize stored = source.Size();
  if (box_) {
    const QSize target = BoxTarget(stored, *box_);
    switch (box_->mode) {
      case BoxMode::Cover:
        // Cover becomes a crop: the part outside the target's shape is cut from the source instead
        // of being drawn and thrown away.
        return {target, PixelMode::Crop, std::nullopt};
      case BoxMode::Pad:
        // The placement comes from PadRect rather than FitRect, because FitRect would enlarge a
        // small picture whatever the box says.
        return {target, PixelMode::Fill, PadRect(stored, *box_)};
      default:
        return {target, PixelMode::Strict, std::nullopt};
    }
  }
  const QSize target = size_.isValid() ? size_ : PercentSize(stored, widthPercent_, heightPercent_);
  return {target, mode_, mode_ == PixelMode::Fill ? FitRect(stored, target) : std::nullopt};
}

QSize Resize::Makes(const imaging::Source& source) const { return PlanFor(source).target; }

Hold Resize::Holds(const imaging::Source& source, bool /*rows*/) const {
  const Plan plan = PlanFor(source);
  const QSize target = plan.target;
  const QSize stored = source.Size();
  // The fast way holds its reduced decode and scaling beside the picture it makes; the redraw's
  // decode is gone before the picture is saved.
  const auto scaled = [&](std::optional<QRect> made) -> Hold {
    if (!made) return {};
    const qint64 held = imaging::ThumbnailMemory(source, made->size());
    return {held, held, 0};
  };
  const auto drawn = [&](std::optional<QRect> part, const QRectF& dest) -> Hold {
    if (!part) return {};
    return {RedrawMemory(source, QRectF(*part), target, dest), 0, 0};
  };
  // Each case must estimate what the same case in Made draws; a new mode or path belongs in both.
  switch (plan.mode) {
    case PixelMode::Strict:
      if (fast_) return scaled(QRect(QPoint(0, 0), target));
      return {RedrawWholeMemory(source, target), 0, 0};
    case PixelMode::Fill:
      if (fast_) return scaled(plan.placed);
      return drawn(QRect(QPoint(0, 0), stored), plan.placed ? QRectF(*plan.placed) : QRectF());
    case PixelMode::Crop:
      if (fast_) return scaled(CoverRect(stored, target));
      return drawn(CropSourceRect(stored, target), Whole(target));
  }
  return {};
}

QImage Resize::Made(const imaging::Source& source) const {
  const Plan plan = PlanFor(source);
  const QSize target = plan.target;
  const QSize stored = source.Size();
  switch (plan.mode) {
    case PixelMode::Strict:
      return fast_ ? imaging::Thumbnail(source, target) : RedrawWhole(source, target);
    case PixelMode::Fill: {
      const std::optional<QRect>& placed = plan.placed;
      if (!placed) return QImage();
      if (!fast_) return Redraw(source, Whole(stored), target, QRectF(*placed), fill_);
      // The fast way scales first and then paints the result onto a filled canvas, so the canvas
      // takes the source's depth here, as Redraw does for the other way.
      QImage canvas = imaging::NewBitmap(target, source.Deep());
      if (canvas.isNull()) return QImage();
      {
        imaging::Canvas painter(canvas, source.Run().stop);
        painter.FillRect(QRect(QPoint(0, 0), target), fill_);
        painter.DrawImage(imaging::Thumbnail(source, placed->size()), *placed);
      }
      return canvas;
    }
    case PixelMode::Crop: {
      if (!fast_) {
        const std::optional<QRect> part = CropSourceRect(stored, target);
        if (!part) return QImage();
        return Redraw(source, QRectF(*part), target, Whole(target));
      }
      // The thumbnail is made at the covering size, larger than the target on one side unless the
      // shapes match, and only the window is kept. For 4000 by 2000 to 800 by 600, columns 200 to
      // 999 of a 1200 by 600 thumbnail are copied.
      const std::optional<QRect> window = CoverRect(stored, target);
      if (!window) return QImage();
      const QImage covering = imaging::Thumbnail(source, window->size());
      QImage canvas = imaging::NewBitmap(target, source.Deep());
      if (covering.isNull() || canvas.isNull()) return QImage();
      {
        // The thumbnail has the covering size, so its window is copied 1:1.
        imaging::Canvas painter(canvas, source.Run().stop);
        painter.DrawImage(imaging::Picture(covering, covering.size()),
                          QRectF(window->topLeft(), QSizeF(target)), Whole(target));
      }
      return canvas;
    }
  }
  return QImage();
}

Flow Resize::Run(const imaging::Source& source, bool /*rows*/) const { return Flow::Whole(Made(source)); }

Hold Rescale::Holds(QSize in, bool /*rows*/) const {
  // The picture handed in stays until the new one is made; a canvas of its own for the padding.
  const QSize target = Makes(in);
  const qint64 canvas = box_.mode == BoxMode::Pad ? imaging::PixelMemory(target) : 0;
  return {imaging::PixelMemory(in) + imaging::ResampleMemory(in, target) + canvas, 0, 0};
}

std::optional<imaging::Outcome> Rescale::Run(Flow& flow) const {
  // A reference into flow, valid until flow is replaced at the end; nothing may use it after that.
  const imaging::Picture& picture = flow.picture;
  const QSize in = picture.Size();
  const QSize target = Makes(in);
  // Validity has to be tested first: an invalid size also counts as empty and would be reported as
  // too small.
  if (!target.isValid()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  if (target.isEmpty()) return imaging::Outcome::Failed(imaging::Failure::TooSmall);
  QImage made;
  if (box_.mode == BoxMode::Pad) {
    const std::optional<QRect> placed = PadRect(in, box_);
    // More than 32 bits a pixel means 16 bits a channel, which the new canvas must have too or the
    // depth would be lost.
    const bool deep = picture.Pixels().depth() > 32;
    made = imaging::NewBitmap(target, deep);
    if (!placed || made.isNull()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
    // The canvas paints on the pixels of made and ends with this block, before made is moved into
    // the flow.
    imaging::Canvas painter(made);
    painter.SetInterpolation(imaging::Interpolation::HighQualityBicubic);
    painter.FillRect(made.rect(), box_.color);
    painter.DrawImage(picture, Whole(in), QRectF(*placed));
  } else {
    const QRectF part = box_.mode == BoxMode::Cover ? QRectF(*CropSourceRect(in, target)) : Whole(in);
    // The part in the pixels' coordinates (a reduced decode's pixels are smaller than its size).
    const QRectF extent = picture.Extent();
    // If the size is 4000 by 3000 but the pixels are 1000 by 750, both scales are 0.25 and a part
    // starting at x = 400 starts at pixel 100, counted from the extent's own corner.
    const double sx = extent.width() / in.width(), sy = extent.height() / in.height();
    const QRectF inPixels(extent.x() + part.x() * sx, extent.y() + part.y() * sy, part.width() * sx,
                          part.height() * sy);
    made = imaging::Resample(picture.Pixels(), inPixels, target, imaging::Interpolation::HighQualityBicubic);
  }
  if (made.isNull()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  // Replaces the picture only once the new one exists, so each failure above leaves the flow as it
  // was.
  flow = Flow::Whole(std::move(made));
  return std::nullopt;
}

}  // namespace vorlanta::steps
