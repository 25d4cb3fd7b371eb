#include "picture/Canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QRgba64>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "picture/ColorMatrixFilter.h"
#include "picture/Picture.h"
#include "picture/PixelFormat.h"
#include "picture/Resampler.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

// A text with line breaks is drawn as lines, each below the one before at the font's line spacing.
QStringList TextLines(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
  return text.split(breaks);
}

// Font sizes are points at 96 dots per inch, as on the platform the program comes from.
constexpr int kDotsPerMeter96Dpi = 3780;

// The layouts drawn on directly (the 32-bit ones by the painter or as straight pixels, the 16-bit
// working ones as straight pixels); others are converted once.
bool IsPaintable(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
         format == QImage::Format_ARGB32 || format == QImage::Format_RGBX64 ||
         format == QImage::Format_RGBA64;
}

// The layouts drawn without a copy.
bool IsStraight(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64;
}

QFont WithAntialiasing(QFont font, bool on) {
  font.setStyleStrategy(on ? QFont::PreferAntialias : QFont::NoAntialias);
  return font;
}

bool IsWhole(double v) { return v == std::floor(v); }

// Colour s (its own alpha ignored) of alpha fs, 0 to 1, drawn over straight colour d (source over),
// in float: exact where either alpha decides alone (s opaque or d transparent, the colour under
// alpha 0 included), and within a level of the exact blend elsewhere.
inline QRgb Over(QRgb s, float fs, QRgb d) {
  const int ad = qAlpha(d);
  if (fs >= 1.0f || ad == 0) return (s & 0x00ffffffu) | QRgb(std::lround(fs * 255.0f)) << 24;
  if (fs <= 0.0f) return d;
  const float fd = ad / 255.0f * (1.0f - fs);
  const float ao = fs + fd;
  const auto mix = [&](int cs, int cd) {
    return int(std::lround(std::clamp((cs * fs + cd * fd) / ao, 0.0f, 255.0f)));
  };
  return qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)),
               int(std::lround(ao * 255.0f)));
}
inline QRgb Over(QRgb s, QRgb d) {
  const int as = qAlpha(s);
  if (as == 255 || qAlpha(d) == 0) return s;
  return as == 0 ? d : Over(s, as / 255.0f, d);
}

// The same at 16 bits a channel.
inline QRgba64 Over(QRgba64 s, float fs, QRgba64 d) {
  const int ad = d.alpha();
  if (fs >= 1.0f || ad == 0) {
    s.setAlpha(quint16(std::lround(fs * 65535.0f)));
    return s;
  }
  if (fs <= 0.0f) return d;
  const float fd = ad / 65535.0f * (1.0f - fs);
  const float ao = fs + fd;
  const auto mix = [&](int cs, int cd) {
    return quint16(std::lround(std::clamp((cs * fs + cd * fd) / ao, 0.0f, 65535.0f)));
  };
  return QRgba64::fromRgba64(mix(s.red(), d.red()), mix(s.green(), d.green()), mix(s.blue(), d.blue()),
                             quint16(std::lround(ao * 65535.0f)));
}
inline QRgba64 Over(QRgba64 s, QRgba64 d) {
  const int as = s.alpha();
  if (as == 65535 || d.alpha() == 0) return s;
  return as == 0 ? d : Over(s, as / 65535.0f, d);
}

// Pixel x of a row in a straight layout at 16 bits a channel: 8-bit ones widened exactly, an opaque
// one's alpha made whole.
inline QRgba64 Pixel64(const uchar* line, int x, QImage::Format format) {
  switch (format) {
    case QImage::Format_RGB32:
      return QRgba64::fromArgb32(reinterpret_cast<const QRgb*>(line)[x] | 0xff000000u);
    case QImage::Format_ARGB32:
      return QRgba64::fromArgb32(reinterpret_cast<const QRgb*>(line)[x]);
    case QImage::Format_RGBX64: {
      QRgba64 p = reinterpret_cast<const QRgba64*>(line)[x];
      p.setAlpha(65535);
      return p;
    }
    default:
      return reinterpret_cast<const QRgba64*>(line)[x];
  }
}

// The part of image (a straight layout, see IsStraight) at part drawn onto the deep target at at.
void DrawDeep(QImage& target, const QImage& image, const QRect& part, QPoint at, const QRect& dest) {
  const QPoint from = part.topLeft() + (dest.topLeft() - at);
  const QImage::Format format = image.format();
  const bool opaque = format == QImage::Format_RGB32 || format == QImage::Format_RGBX64;
  const bool opaqueTarget = target.format() == QImage::Format_RGBX64;
  for (int y = 0; y < dest.height(); ++y) {
    const uchar* in = image.constScanLine(from.y() + y);
    QRgba64* out = reinterpret_cast<QRgba64*>(target.scanLine(dest.top() + y)) + dest.left();
    for (int x = 0; x < dest.width(); ++x) {
      const QRgba64 p = Pixel64(in, from.x() + x, format);
      out[x] = opaque ? p : Over(p, out[x]);
      if (opaqueTarget) out[x].setAlpha(65535);
    }
  }
}

// The part of image (a straight layout, see IsStraight; 8-bit onto an 8-bit target) at part drawn
// onto the straight target at at.
void DrawStraight(QImage& target, const QImage& image, const QRect& part, QPoint at) {
  const QRect dest = QRect(at, part.size()).intersected(target.rect());
  if (dest.isEmpty()) return;
  if (IsDeep(target.format())) {
    DrawDeep(target, image, part, at, dest);
    return;
  }
  const QPoint from = part.topLeft() + (dest.topLeft() - at);
  const bool opaque = image.format() == QImage::Format_RGB32;
  for (int y = 0; y < dest.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(from.y() + y)) + from.x();
    QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(dest.top() + y)) + dest.left();
    if (opaque) {
      for (int x = 0; x < dest.width(); ++x) out[x] = in[x] | 0xff000000u;
    } else {
      for (int x = 0; x < dest.width(); ++x) out[x] = Over(in[x], out[x]);
    }
  }
}

}  // namespace

// A straight ARGB32 target is drawn on without the painter, whose spans pass through 8-bit
// premultiplied values: every pixel a draw does not reach stays exactly as it was, and those it
// reaches are blended in float. So is a deep (16-bit) target, which an 8-bit one becomes when a
// deep picture is drawn on it. Opaque and premultiplied 8-bit targets take the painter.
struct Canvas::State {
  QImage& target;
  int savedDpmX = 0, savedDpmY = 0;
  QPainter painter;
  bool straight = false;
  Interpolation interpolation = Interpolation::Default;
  bool antialias = false;
  Stop stop;
  State(QImage& image, Stop asked) : target(image), stop(std::move(asked)) {}
};

Canvas::Canvas(QImage& target, Stop stop) : state_(new State(target, std::move(stop))) {
  if (target.isNull()) return;
  if (!IsPaintable(target.format())) target = ToWorkingFormat(target);
  if (!IsPaintable(target.format())) return;
  state_->savedDpmX = target.dotsPerMeterX();
  state_->savedDpmY = target.dotsPerMeterY();
  target.setDotsPerMeterX(kDotsPerMeter96Dpi);
  target.setDotsPerMeterY(kDotsPerMeter96Dpi);
  if (target.format() == QImage::Format_ARGB32 || IsDeep(target.format())) {
    target.detach();
    state_->straight = true;
  } else if (state_->painter.begin(&target)) {
    state_->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

Canvas::~Canvas() {
  if (state_->painter.isActive()) state_->painter.end();
  if (IsValid()) {
    state_->target.setDotsPerMeterX(state_->savedDpmX);
    state_->target.setDotsPerMeterY(state_->savedDpmY);
  }
  delete state_;
}

bool Canvas::IsValid() const { return state_->straight || state_->painter.isActive(); }

void Canvas::SetInterpolation(Interpolation mode) { state_->interpolation = mode; }

void Canvas::SetAntialias(bool on) {
  state_->antialias = on;
  if (!state_->painter.isActive()) return;
  state_->painter.setRenderHint(QPainter::Antialiasing, on);
  state_->painter.setRenderHint(QPainter::TextAntialiasing, on);
}

void Canvas::FillRect(const QRect& rect, QRgb argb) {
  if (!IsValid() || rect.isEmpty()) return;
  if (!state_->straight) {
    state_->painter.fillRect(rect, QColor::fromRgba(argb));
    return;
  }
  const QRect area = rect.intersected(state_->target.rect());
  if (IsDeep(state_->target.format())) {
    const QRgba64 colour = QRgba64::fromArgb32(argb);
    const bool opaque = state_->target.format() == QImage::Format_RGBX64;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgba64* line = reinterpret_cast<QRgba64*>(state_->target.scanLine(y));
      for (int x = area.left(); x <= area.right(); ++x) {
        line[x] = Over(colour, line[x]);
        if (opaque) line[x].setAlpha(65535);
      }
    }
    return;
  }
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(state_->target.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) line[x] = Over(argb, line[x]);
  }
}

void Canvas::Deepen() {
  QImage& target = state_->target;
  if (IsDeep(target.format())) return;
  if (state_->painter.isActive()) state_->painter.end();
  // Widening is exact (v * 257): what was drawn stays as it was.
  const bool opaque = target.format() == QImage::Format_RGB32;
  target = target.convertToFormat(opaque ? QImage::Format_RGBX64 : QImage::Format_RGBA64);
  state_->straight = !target.isNull();
}

void Canvas::Draw(const QImage& image, const QRect& part, QPoint at) {
  if (IsDeep(image.format())) {
    Deepen();
    if (!IsValid()) return;
  }
  if (!state_->straight) {
    state_->painter.drawImage(at, image, part);
    return;
  }
  if (IsStraight(image.format())) {
    DrawStraight(state_->target, image, part, at);
    return;
  }
  const QImage straight = ToWorkingFormat(image.copy(part));
  DrawStraight(state_->target, straight, straight.rect(), at);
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
  if (!(sourceRect.width() > 0) || !(sourceRect.height() > 0) || stored.isEmpty()) return std::nullopt;
  const QRect dest(QPoint(int(std::lround(destRect.left())), int(std::lround(destRect.top()))),
                   QPoint(int(std::lround(destRect.left() + destRect.width())) - 1,
                          int(std::lround(destRect.top() + destRect.height())) - 1));
  DrawPlan plan;
  plan.visible = dest.intersected(target);
  if (dest.isEmpty() || plan.visible.isEmpty()) return std::nullopt;
  const double toPixelsX = extent.width() / stored.width();
  const double toPixelsY = extent.height() / stored.height();
  const double perDestX = sourceRect.width() * toPixelsX / dest.width();
  const double perDestY = sourceRect.height() * toPixelsY / dest.height();
  plan.part =
      QRectF(extent.left() + sourceRect.left() * toPixelsX + (plan.visible.left() - dest.left()) * perDestX,
             extent.top() + sourceRect.top() * toPixelsY + (plan.visible.top() - dest.top()) * perDestY,
             plan.visible.width() * perDestX, plan.visible.height() * perDestY);
  plan.oneToOne = perDestX == 1.0 && perDestY == 1.0 && IsWhole(plan.part.left()) &&
                  IsWhole(plan.part.top()) && QRect(QPoint(0, 0), pixels).contains(plan.part.toRect());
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
    Draw(pixels, plan->part.toRect(), plan->visible.topLeft());
    return;
  }
  QImage drawn = plan->oneToOne ? pixels.copy(plan->part.toRect())
                                : Resample(pixels, plan->part, plan->visible.size(), state_->interpolation,
                                           state_->stop);
  if (drawn.isNull()) return;
  if (matrix) ApplyColorMatrix(drawn, *matrix);
  Draw(drawn, drawn.rect(), plan->visible.topLeft());
}

bool Canvas::DrawImage(PictureRows& source, const QRectF& sourceRect, const QRectF& destRect) {
  if (!IsValid() || source.IsNull()) return false;
  const std::optional<DrawPlan> plan =
      PlanDraw(state_->target.rect(), source.rows->Size(), source.size, source.extent, sourceRect, destRect);
  if (!plan) return source.rows->Finish();
  const QImage drawn =
      Resample(*source.rows, plan->part, plan->visible.size(), state_->interpolation, state_->stop);
  if (drawn.isNull()) return false;
  Draw(drawn, drawn.rect(), plan->visible.topLeft());
  return true;
}

QImage DrawnWhole(PictureRows& source, QSize size, Interpolation mode, const Stop& stop) {
  if (source.IsNull() || size.isEmpty()) return {};
  return Resample(*source.rows, source.extent, size, mode, stop);
}

void Canvas::DrawImage(const QImage& source, const QRect& destRect) {
  if (source.isNull()) return;
  DrawImage(Picture(source, source.size()), QRectF(source.rect()), QRectF(destRect));
}

QSizeF Canvas::MeasureText(const QString& text, const QFont& font) const {
  if (!IsValid()) return {0, 0};
  const QFontMetricsF metrics(font, &state_->target);
  const QStringList lines = TextLines(text);
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, metrics.height() + (lines.size() - 1) * metrics.lineSpacing()};
}

namespace {

void DrawLines(QPainter& painter, const QString& text, const QPointF& topLeft, const QFontMetricsF& metrics) {
  qreal baseline = topLeft.y() + metrics.ascent();
  for (const QString& line : TextLines(text)) {
    painter.drawText(QPointF(topLeft.x(), baseline), line);
    baseline += metrics.lineSpacing();
  }
}

}  // namespace

void Canvas::DrawText(const QString& text, const QPointF& topLeft, const QFont& font, QRgb argb) {
  if (!IsValid() || text.isEmpty()) return;
  const QFont drawn = WithAntialiasing(font, state_->antialias);
  const QFontMetricsF metrics(drawn, &state_->target);
  if (!state_->straight) {
    QPainter& painter = state_->painter;
    painter.setFont(drawn);
    painter.setPen(QColor::fromRgba(argb));
    DrawLines(painter, text, topLeft, metrics);
    return;
  }
  // The glyphs' coverage is drawn alone, into a mask around the text (glyphs and their smoothing
  // may reach a line's height beyond its box), then the colour is blended through it.
  const QSizeF box = MeasureText(text, font);
  const qreal pad = metrics.height();
  const QRect area = QRectF(topLeft - QPointF(pad, pad), box + QSizeF(2 * pad, 2 * pad))
                         .toAlignedRect()
                         .intersected(state_->target.rect());
  if (area.isEmpty()) return;
  QImage mask(area.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return;
  mask.fill(0);
  mask.setDotsPerMeterX(kDotsPerMeter96Dpi);
  mask.setDotsPerMeterY(kDotsPerMeter96Dpi);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, state_->antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, state_->antialias);
    painter.setFont(drawn);
    painter.setPen(QColor(0, 0, 0, 255));
    DrawLines(painter, text, topLeft - QPointF(area.topLeft()), metrics);
  }
  const float alpha = qAlpha(argb) / (255.0f * 255.0f);
  if (IsDeep(state_->target.format())) {
    const QRgba64 colour = QRgba64::fromArgb32(argb);
    const bool opaque = state_->target.format() == QImage::Format_RGBX64;
    for (int y = 0; y < area.height(); ++y) {
      const uchar* coverage = mask.constScanLine(y);
      QRgba64* line = reinterpret_cast<QRgba64*>(state_->target.scanLine(area.top() + y)) + area.left();
      for (int x = 0; x < area.width(); ++x) {
        if (coverage[x] == 0) continue;
        line[x] = Over(colour, alpha * coverage[x], line[x]);
        if (opaque) line[x].setAlpha(65535);
      }
    }
    return;
  }
  for (int y = 0; y < area.height(); ++y) {
    const uchar* coverage = mask.constScanLine(y);
    QRgb* line = reinterpret_cast<QRgb*>(state_->target.scanLine(area.top() + y)) + area.left();
    for (int x = 0; x < area.width(); ++x) {
      if (coverage[x] != 0) line[x] = Over(argb, alpha * coverage[x], line[x]);
    }
  }
}

}  // namespace vorlanta::imaging
