// Thumbnails scaled by a width and a height percentage.
#pragma once

#include <QSize>
#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::render {

// (width x wp) div 100 by (height x hp) div 100 in 64-bit integers, truncated: 1024 x 768 at
// 33 % gives 337 x 253. An invalid size when a side would not fit an int.
QSize PercentSize(QSize stored, int widthPercent, int heightPercent);

// The fastest sound route to the computed size (a reduced JPEG decode, then scaling).
imaging::Outcome ThumbPercentFast(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int widthPercent, int heightPercent,
                                  bool allowOverwrite);
// The whole picture redrawn into a new 32-bit bitmap with bicubic interpolation.
imaging::Outcome ThumbPercentQuality(const imaging::RunContext& run, const QString& source,
                                     const QString& output, int widthPercent, int heightPercent,
                                     bool allowOverwrite);

using PercentRoutine = imaging::Outcome (*)(const imaging::RunContext& run, const QString& source,
                                            const QString& output, int widthPercent, int heightPercent,
                                            bool allowOverwrite);

// The fast routine when it is selected, except for TIFF sources, which always get high quality.
PercentRoutine ChoosePercentRoutine(bool fastSelected, const QString& source);

}  // namespace vorlanta::render
