/*
 * Scales a picture to percentages of its width and height and writes it through RenderSkeleton.
 * ChoosePercentRoutine picks between two routines of one signature, which differ in the scaler and
 * its memory estimate. In both, the size comes from the loaded picture and is admitted before any
 * scaling.
 */
#include "PercentThumbnail.h"

#include <limits>

#include "Redraw.h"
#include "RenderSkeleton.h"
#include "SelectEncoder.h"
#include "ThumbnailSpeed.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"

namespace vorlanta::render {

QSize PercentSize(QSize stored, int widthPercent, int heightPercent) {
  // Multiplied in 64 bits, then divided with the fraction dropped: 333 at 50 percent gives 166,
  // and 1 at 50 percent gives 0.
  const qint64 w = qint64(stored.width()) * widthPercent / 100;
  const qint64 h = qint64(stored.height()) * heightPercent / 100;
  constexpr qint64 kMax = std::numeric_limits<int>::max();
  // The invalid QSize() stands for a size that is negative or beyond int; a zero side is returned
  // as it is.
  if (w > kMax || h > kMax || w < 0 || h < 0) return QSize();
  return QSize(int(w), int(h));
}

imaging::Outcome ThumbPercentFast(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int widthPercent, int heightPercent,
                                  bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize size = PercentSize(loaded.Size(), widthPercent, heightPercent);
        // The size is admitted before memory is estimated from it; either refusal returns a null
        // image.
        if (!admit.Sized(size)) return QImage();
        if (!admit(imaging::ThumbnailMemory(loaded, size) + SavedMemory(size, type))) return QImage();
        return imaging::Thumbnail(loaded, size);
      },
      type);
}

imaging::Outcome ThumbPercentQuality(const imaging::RunContext& run, const QString& source,
                                     const QString& output, int widthPercent, int heightPercent,
                                     bool allowOverwrite) {
  const imaging::PictureType* type = SelectEncoder(output);
  return RenderSkeleton(
      run, source, output, allowOverwrite,
      [&](const imaging::Source& loaded, const Admit& admit) {
        const QSize size = PercentSize(loaded.Size(), widthPercent, heightPercent);
        if (!admit.Sized(size)) return QImage();
        if (!admit(RedrawWholeMemory(loaded, size, type))) return QImage();
        return RedrawWhole(loaded, size);
      },
      type);
}

PercentRoutine ChoosePercentRoutine(bool fastSelected, const QString& source) {
  return UsesFastRoutine(fastSelected, source) ? ThumbPercentFast : ThumbPercentQuality;
}

}  // namespace vorlanta::render
