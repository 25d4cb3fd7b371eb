/*
 * Draws rectangles, pictures and text onto a QImage that the caller owns, through one QPainter
 * held in State. The constructor brings the image to a paintable layout and to 96 dots per inch,
 * and the destructor ends the painter and restores the resolution. Picture draws first go through
 * PlanDraw, which clips them and maps them to source pixels; then the pixels are copied as they
 * are or resampled. If no painter could be started, the drawing methods do nothing.
 */
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "imaging/ColorMatrixFilter.h"
#include "imaging/Imaging.h"
#include "imaging/PixelFormat.h"
#include "imaging/Resampler.h"
#include "imaging/Rows.h"

namespace vorlanta::imaging {
namespace {

// A text with line breaks is drawn as lines, each below the one before at the font's line spacing.
QStringList TextLines(const QString& text) {
  // The pair comes first in the pattern, so that "\r\n" counts as one break and not as two with an
  // empty line between.
  static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
  return text.split(breaks);
}

// Font sizes are points at 96 dots per inch, as on the platform the program comes from.
constexpr int kDotsPerMeter96Dpi = 3780;

// The 32-bit layouts the painter draws on directly; others are converted once.
bool IsPaintable(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
         format == QImage::Format_ARGB32;
}

QFont WithAntialiasing(QFont font, bool on) {
  // The strategy is set on a copy, so the caller's font keeps its own.
  font.setStyleStrategy(on ? QFont::PreferAntialias : QFont::NoAntialias);
  return font;
}

bool IsWhole(double v) { return v == std::floor(v); }

}  // namespace

// Holds the target by reference: the image must outlive the canvas.
struct Canvas::State {
  QImage& target;
  int savedDpmX = 0, savedDpmY = 0;
  QPainter painter;
  Interpolation interpolation = Interpolation::Default;
  bool antialias = false;
  explicit State(QImage& image) : target(image) {}
};

Canvas::Canvas(QImage& target) : state_(new State(target)) {
  if (target.isNull()) return;
  // The caller's own image is replaced by the converted one, so its format may differ after the
  // canvas is gone.
  if (!IsPaintable(target.format())) target = ToWorkingFormat(target);
  if (!IsPaintable(target.format())) return;
  state_->savedDpmX = target.dotsPerMeterX();
  state_->savedDpmY = target.dotsPerMeterY();
  // The painter turns point sizes into pixels by the image's resolution: at 96 dots per inch, 12
  // points are 16 pixels, whatever resolution the picture came with.
  target.setDotsPerMeterX(kDotsPerMeter96Dpi);
  target.setDotsPerMeterY(kDotsPerMeter96Dpi);
  if (state_->painter.begin(&target))
    state_->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

Canvas::~Canvas() {
  if (state_->painter.isActive()) {
    // The painter lets go of the image before its resolution is put back.
    state_->painter.end();
    state_->target.setDotsPerMeterX(state_->savedDpmX);
    state_->target.setDotsPerMeterY(state_->savedDpmY);
  }
  delete state_;
}

bool Canvas::IsValid() const { return state_->painter.isActive(); }

void Canvas::SetInterpolation(Interpolation mode) { state_->interpolation = mode; }

void Canvas::SetAntialias(bool on) {
  // Kept besides the painter's hints because DrawText also sets it on the font.
  state_->antialias = on;
  if (!IsValid()) return;
  state_->painter.setRenderHint(QPainter::Antialiasing, on);
  state_->painter.setRenderHint(QPainter::TextAntialiasing, on);
}

void Canvas::FillRect(const QRect& rect, QRgb argb) {
  if (!IsValid() || rect.isEmpty()) return;
  // fromRgba keeps the alpha, which QColor's constructor from a QRgb would drop; a translucent
  // colour is blended over the picture.
  state_->painter.fillRect(rect, QColor::fromRgba(argb));
}

namespace {

// Where a draw lands and what it reads: whole-pixel destination edges, so that neighbouring
// rectangles meet without seams, clipped to the target; the source rectangle in the pixels' own
// coordinates (they may be a reduced decode, whose stored picture lies at extent).
struct DrawPlan {
  QRect visible;
  QRectF part;
  bool oneToOne = false;
};
std::optional<DrawPlan> PlanDraw(const QRect& target, QSize pixels, QSize stored, const QRectF& extent,
                                 const QRectF& sourceRect, const QRectF& destRect) {
  // Written as !(x > 0) so that a NaN size is turned away too.
  if (!(sourceRect.width() > 0) || !(sourceRect.height() > 0) || stored.isEmpty()) return std::nullopt;
  // Both edges are rounded, not the width: left 10.4 and width 5.3 cover columns 10 to 15, and a
  // neighbour that starts at 15.7 begins at column 16.
  const QRect dest(QPoint(int(std::lround(destRect.left())), int(std::lround(destRect.top()))),
                   QPoint(int(std::lround(destRect.left() + destRect.width())) - 1,
                          int(std::lround(destRect.top() + destRect.height())) - 1));
  DrawPlan plan;
  plan.visible = dest.intersected(target);
  // From here on dest is at least one pixel each way, so the divisions by its sides are defined.
  if (dest.isEmpty() || plan.visible.isEmpty()) return std::nullopt;
  // Decoded pixels for one stored pixel: a picture 4000 wide decoded to 1000 gives 0.25. Then 800
  // source columns drawn 100 wide make perDestX 800 * 0.25 / 100 = 2.
  const double toPixelsX = extent.width() / stored.width();
  const double toPixelsY = extent.height() / stored.height();
  const double perDestX = sourceRect.width() * toPixelsX / dest.width();
  const double perDestY = sourceRect.height() * toPixelsY / dest.height();
  // What clipping cut off is skipped in the source as well: with dest starting at -20 and perDestX
  // 2, reading starts 40 decoded pixels further right.
  plan.part = QRectF(extent.left() + sourceRect.left() * toPixelsX + (plan.visible.left() - dest.left()) * perDestX,
                     extent.top() + sourceRect.top() * toPixelsY + (plan.visible.top() - dest.top()) * perDestY,
                     plan.visible.width() * perDestX, plan.visible.height() * perDestY);
  // The direct copy needs the part to lie wholly inside the pixels, at whole coordinates;
  // otherwise Resample handles it.
  plan.oneToOne = perDestX == 1.0 && perDestY == 1.0 && IsWhole(plan.part.left()) && IsWhole(plan.part.top()) &&
                  QRect(QPoint(0, 0), pixels).contains(plan.part.toRect());
  return plan;
}

}  // namespace

void Canvas::DrawImage(const Picture& source, const QRectF& sourceRect, const QRectF& destRect,
                       const ColorMatrix* matrix) {
  if (!IsValid() || source.IsNull()) return;
  const QImage& pixels = source.Pixels();
  const std::optional<DrawPlan> plan =
      PlanDraw(state_->target.rect(), pixels.size(), source.Size(), source.Extent(), sourceRect, destRect);
  if (!plan) return;
  if (plan->oneToOne && !matrix) {
    // Exact pixels straight from the source: a copy of a whole photograph costs as much as the draw.
    state_->painter.drawImage(plan->visible.topLeft(), pixels, plan->part.toRect());
    return;
  }
  // Either way drawn has pixels of its own, so the matrix below never alters the source.
  QImage drawn = plan->oneToOne ? pixels.copy(plan->part.toRect())
                                : Resample(pixels, plan->part, plan->visible.size(), state_->interpolation);
  if (drawn.isNull()) return;
  if (matrix) ApplyColorMatrix(drawn, *matrix);
  state_->painter.drawImage(plan->visible.topLeft(), drawn);
}

bool Canvas::DrawImage(PictureRows& source, const QRectF& sourceRect, const QRectF& destRect) {
  if (!IsValid() || source.IsNull()) return false;
  const std::optional<DrawPlan> plan = PlanDraw(state_->target.rect(), source.rows->Size(), source.size,
                                                source.extent, sourceRect, destRect);
  // Nothing is visible, so no rows are resampled; the result is what Finish reports.
  if (!plan) return source.rows->Finish();
  const QImage drawn = Resample(*source.rows, plan->part, plan->visible.size(), state_->interpolation);
  if (drawn.isNull()) return false;
  state_->painter.drawImage(plan->visible.topLeft(), drawn);
  return true;
}

// Needs no canvas: the whole extent is scaled to exactly size, without clipping.
QImage DrawnWhole(PictureRows& source, QSize size, Interpolation mode) {
  if (source.IsNull() || size.isEmpty()) return {};
  return Resample(*source.rows, source.extent, size, mode);
}

void Canvas::DrawImage(const QImage& source, const QRect& destRect) {
  if (source.isNull()) return;
  // A whole-pixel destination comes through PlanDraw's rounding unchanged: left 10 and width 5
  // give columns 10 to 14 again.
  DrawImage(Picture(source, source.size()), QRectF(source.rect()), QRectF(destRect));
}

QSizeF Canvas::MeasureText(const QString& text, const QFont& font) const {
  if (!IsValid()) return {0, 0};
  const QFontMetricsF metrics(font, &state_->target);
  const QStringList lines = TextLines(text);
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The first line counts with its full height, each further one with the line spacing: three
  // lines of height 20 and spacing 22 make 20 + 2 * 22 = 64.
  return {width, metrics.height() + (lines.size() - 1) * metrics.lineSpacing()};
}

void Canvas::DrawText(const QString& text, const QPointF& topLeft, const QFont& font, QRgb argb) {
  if (!IsValid() || text.isEmpty()) return;
  QPainter& painter = state_->painter;
  const QFont drawn = WithAntialiasing(font, state_->antialias);
  painter.setFont(drawn);
  painter.setPen(QColor::fromRgba(argb));
  const QFontMetricsF metrics(drawn, &state_->target);
  // drawText places the baseline, while the caller gives the top; the ascent lies between them.
  qreal baseline = topLeft.y() + metrics.ascent();
  for (const QString& line : TextLines(text)) {
    painter.drawText(QPointF(topLeft.x(), baseline), line);
    baseline += metrics.lineSpacing();
  }
}

}  // namespace vorlanta::imaging
