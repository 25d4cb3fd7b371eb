#include "Resize.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "Redraw.h"
#include "Rounding.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"

namespace vorlanta::steps {

namespace {

struct Ratios {
  double w;  // source width per target width
  double h;
};

Ratios RatiosOf(QSize source, QSize target) {
  return {double(source.width()) / target.width(), double(source.height()) / target.height()};
}

bool Valid(QSize source, QSize target) {
  return source.width() > 0 && source.height() > 0 && target.width() > 0 && target.height() > 0;
}

int Rounded(double value) { return int(RoundHalfEven(value)); }

QRectF Whole(QSize size) { return QRectF(QPointF(0, 0), QSizeF(size)); }

}  // namespace

QSize PercentSize(QSize stored, int widthPercent, int heightPercent) {
  const qint64 w = qint64(stored.width()) * widthPercent / 100;
  const qint64 h = qint64(stored.height()) * heightPercent / 100;
  constexpr qint64 kMax = std::numeric_limits<int>::max();
  if (w > kMax || h > kMax || w < 0 || h < 0) return QSize();
  return QSize(int(w), int(h));
}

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

std::optional<QRect> CropSourceRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  if (r.h > r.w) {
    const qint64 excess = RoundHalfEven(source.height() - target.height() * r.w);
    const int y = int(excess / 2);
    return QRect(0, y, source.width(), source.height() - 2 * y);
  }
  const qint64 excess = RoundHalfEven(source.width() - target.width() * r.h);
  const int x = int(excess / 2);
  return QRect(x, 0, source.width() - 2 * x, source.height());
}

Resize::Resize(QSize size, int widthPercent, int heightPercent, PixelMode mode, bool fast, QRgb fill)
    : size_(size),
      widthPercent_(widthPercent),
      heightPercent_(heightPercent),
      mode_(mode),
      fast_(fast),
      fill_(fill) {}

std::unique_ptr<Resize> Resize::Percent(int widthPercent, int heightPercent, bool fast) {
  return std::unique_ptr<Resize>(
      new Resize(QSize(), widthPercent, heightPercent, PixelMode::Strict, fast, 0));
}

std::unique_ptr<Resize> Resize::To(QSize size, PixelMode mode, bool fast, QRgb fill) {
  return std::unique_ptr<Resize>(new Resize(size, 0, 0, mode, fast, fill));
}

QSize Resize::Makes(const imaging::Source& source) const {
  return size_.isValid() ? size_ : PercentSize(source.Size(), widthPercent_, heightPercent_);
}

Hold Resize::Holds(const imaging::Source& source, bool /*rows*/) const {
  const QSize target = Makes(source);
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
  switch (mode_) {
    case PixelMode::Strict:
      if (fast_) return scaled(QRect(QPoint(0, 0), target));
      return {RedrawWholeMemory(source, target), 0, 0};
    case PixelMode::Fill: {
      const std::optional<QRect> placed = FitRect(stored, target);
      if (fast_) return scaled(placed);
      return drawn(QRect(QPoint(0, 0), stored), placed ? QRectF(*placed) : QRectF());
    }
    case PixelMode::Crop:
      if (fast_) return scaled(CoverRect(stored, target));
      return drawn(CropSourceRect(stored, target), Whole(target));
  }
  return {};
}

QImage Resize::Made(const imaging::Source& source) const {
  const QSize target = Makes(source);
  const QSize stored = source.Size();
  switch (mode_) {
    case PixelMode::Strict:
      return fast_ ? imaging::Thumbnail(source, target) : RedrawWhole(source, target);
    case PixelMode::Fill: {
      const std::optional<QRect> placed = FitRect(stored, target);
      if (!placed) return QImage();
      if (!fast_) return Redraw(source, Whole(stored), target, QRectF(*placed), fill_);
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

}  // namespace vorlanta::steps
