/*
 * Makes thumbnails of an exact pixel size by stretching the picture, fitting it on a filled canvas
 * or cutting its overhang. The rectangle functions work out the geometry, and each routine hands
 * RenderSkeleton a lambda that it calls between opening the source and saving the result. The
 * lambdas size their pictures first, then ask admit, and decode only after that, because admit is
 * also what reads the file. The fast routines scale through imaging::Thumbnail, the others through
 * Redraw. A null image from a lambda leaves it to RenderSkeleton to name the cause.
 */
#include "PixelRender.h"

#include <algorithm>

#include "Redraw.h"
#include "RenderSkeleton.h"
#include "Rounding.h"
#include "SelectEncoder.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"

namespace vorlanta::render {

namespace {

// Above 1 a side shrinks, below 1 it grows. FitRect lets the larger ratio decide, CoverRect and
// CropSourceRect the smaller.
struct Ratios {
  double w;  // source width per target width
  double h;
};

Ratios RatiosOf(QSize source, QSize target) {
  return {double(source.width()) / target.width(), double(source.height()) / target.height()};
}

// Keeps the ratios finite and above zero: they divide by the target's sides, and the geometry then
// divides by them.
bool Valid(QSize source, QSize target) {
  return source.width() > 0 && source.height() > 0 && target.width() > 0 && target.height() > 0;
}

int Rounded(double value) { return int(RoundHalfEven(value)); }

}  // namespace

// The larger ratio sets the scale, so both sides stay inside the frame. 800 x 600 into 200 x 200
// gives the ratios 4 and 3: the width fills the frame, the height becomes 600 / 4 = 150, and (200
// - 150) / 2 puts the picture 25 down.
std::optional<QRect> FitRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  // A picture far narrower than the frame is drawn a pixel thin, not left out of it.
  if (r.w > r.h) {
    // 1000 x 2 into 100 x 100 would round 0.2 to no height at all; as one pixel it lies at y = 49.
    const int h = std::max(1, Rounded(source.height() / r.w));
    return QRect(0, (target.height() - h) / 2, target.width(), h);
  }
  const int w = std::max(1, Rounded(source.width() / r.h));
  return QRect((target.width() - w) / 2, 0, w, target.height());
}

// The smaller ratio sets the scale, so the other side reaches or passes the target and the offset
// does not go negative. 800 x 600 over 200 x 200 keeps the height at 200 and makes the width 800 /
// 3, rounded to 267; the window then starts at x = (267 - 200) / 2 = 33.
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

// Works in source pixels, so no oversized picture is needed in between: the target's side times
// the smaller ratio is what stays. For 600 x 800 and a target of 200 x 200 that is 200 * 3 = 600
// of the 800 rows, starting at y = 100.
std::optional<QRect> CropSourceRect(QSize source, QSize target) {
  if (!Valid(source, target)) return std::nullopt;
  const Ratios r = RatiosOf(source, target);
  if (r.h > r.w) {
    const qint64 excess = RoundHalfEven(source.height() - target.height() * r.w);
    const int y = int(excess / 2);
    // Taking y off both ends leaves an odd excess pixel in the part: an excess of 201 gives y =
    // 100 and cuts 200.
    return QRect(0, y, source.width(), source.height() - 2 * y);
  }
  const qint64 excess = RoundHalfEven(source.width() - target.width() * r.h);
  const int x = int(excess / 2);
  return QRect(x, 0, source.width() - 2 * x, source.height());
}

imaging::Outcome ThumbNoScaleFast(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int width, int height, bool allowOverwrite) {
  // Resolved once, since the memory estimate in the lambda and the save both need it.
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize size(width, height);
        if (!admit(imaging::ThumbnailMemory(loaded, size) + SavedMemory(size, type))) return QImage();
        return imaging::Thumbnail(loaded, size);
      },
      type);
}

imaging::Outcome ThumbNoScaleQuality(const imaging::RunContext& run, const QString& source,
                                     const QString& output, int width, int height, bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize size(width, height);
        if (!admit(RedrawWholeMemory(loaded, size, type))) return QImage();
        return RedrawWhole(loaded, size);
      },
      type);
}

imaging::Outcome ThumbScaleFast(const imaging::RunContext& run, const QString& source, const QString& output,
                                int width, int height, QRgb fill, bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize target(width, height);
        const std::optional<QRect> placed = FitRect(loaded.Size(), target);
        if (!placed) return QImage();
        // Two pictures exist at once, the scaled one at the fitted size and the canvas at the full
        // target, so both sizes are counted.
        if (!admit(imaging::ThumbnailMemory(loaded, placed->size()) + SavedMemory(target, type)))
          return QImage();
        QImage canvas = imaging::NewBitmap(target);
        if (canvas.isNull()) return QImage();
        {
          imaging::Canvas painter(canvas);
          // The fill goes on first; painted later it would cover the picture.
          painter.FillRect(QRect(QPoint(0, 0), target), fill);
          painter.DrawImage(imaging::Thumbnail(loaded, placed->size()), *placed);
        }
        return canvas;
      },
      type);
}

imaging::Outcome ThumbScaleQuality(const imaging::RunContext& run, const QString& source,
                                   const QString& output, int width, int height, QRgb fill,
                                   bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize target(width, height);
        const std::optional<QRect> placed = FitRect(loaded.Size(), target);
        if (!placed) return QImage();
        const QRectF whole(QPointF(0, 0), QSizeF(loaded.Size()));
        if (!admit(RedrawMemory(loaded, whole, target, QRectF(*placed), type))) return QImage();
        return Redraw(loaded, whole, target, QRectF(*placed), fill);
      },
      type);
}

imaging::Outcome ThumbScaleCutFast(const imaging::RunContext& run, const QString& source,
                                   const QString& output, int width, int height, bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize target(width, height);
        const std::optional<QRect> window = CoverRect(loaded.Size(), target);
        if (!window) return QImage();
        // The thumbnail is counted at its covering size, which can be far larger than the target
        // when the aspects differ much.
        if (!admit(imaging::ThumbnailMemory(loaded, window->size()) + SavedMemory(target, type)))
          return QImage();
        const QImage covering = imaging::Thumbnail(loaded, window->size());
        QImage canvas = imaging::NewBitmap(target);
        if (covering.isNull() || canvas.isNull()) return QImage();
        {
          // The thumbnail has the covering size, so its window is copied 1:1.
          imaging::Canvas painter(canvas);
          painter.DrawImage(imaging::Picture(covering, covering.size()),
                            QRectF(window->topLeft(), QSizeF(target)), QRectF(QPointF(0, 0), QSizeF(target)));
        }
        return canvas;
      },
      type);
}

imaging::Outcome ThumbScaleCutQuality(const imaging::RunContext& run, const QString& source,
                                      const QString& output, int width, int height, bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize target(width, height);
        const std::optional<QRect> part = CropSourceRect(loaded.Size(), target);
        if (!part) return QImage();
        const QRectF dest(QPointF(0, 0), QSizeF(target));
        if (!admit(RedrawMemory(loaded, QRectF(*part), target, dest, type))) return QImage();
        return Redraw(loaded, QRectF(*part), target, dest);
      },
      type);
}

imaging::Outcome ThumbPixel(const imaging::RunContext& run, PixelMode mode, bool fast, const QString& source,
                            const QString& output, int width, int height, QRgb fill, bool allowOverwrite) {
  // Both routines of a mode share one signature, so the speed only picks which function is called;
  // the strict and crop ones take no fill.
  switch (mode) {
    case PixelMode::Strict:
      return (fast ? ThumbNoScaleFast : ThumbNoScaleQuality)(run, source, output, width, height,
                                                             allowOverwrite);
    case PixelMode::Fill:
      return (fast ? ThumbScaleFast : ThumbScaleQuality)(run, source, output, width, height, fill,
                                                         allowOverwrite);
    case PixelMode::Crop:
      return (fast ? ThumbScaleCutFast : ThumbScaleCutQuality)(run, source, output, width, height,
                                                               allowOverwrite);
  }
  // Reached only for a value outside the enum, such as one cast from an int; no file has been
  // touched by then.
  return imaging::Outcome::Failed(imaging::Failure::Skipped);
}

}  // namespace vorlanta::render
