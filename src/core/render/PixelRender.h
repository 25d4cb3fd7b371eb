// The fixed-size thumbnail routines: strict, fitted on a fill colour, fitted with the overhang cut.
#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <optional>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::render {

// The three fixed-size modes: stretched to the size, fitted on a fill colour, fitted with the
// overhang cut off (the command line's strict, fill and crop).
enum class PixelMode { Strict = 0, Fill = 1, Crop = 2 };

// The geometry of the fitted modes; none when a size is empty (the source did not load).
// Fill mode: where the fitted picture lies on the target canvas.
std::optional<QRect> FitRect(QSize source, QSize target);
// Fast crop mode: the covering thumbnail's size, and in x, y the offset of the window copied from it.
std::optional<QRect> CoverRect(QSize source, QSize target);
// High-quality crop mode: the centre part of the source that has the target's aspect.
std::optional<QRect> CropSourceRect(QSize source, QSize target);

// The routine of mode and speed below; fill counts in the fill mode only.
imaging::Outcome ThumbPixel(const imaging::RunContext& run, PixelMode mode, bool fast, const QString& source,
                            const QString& output, int width, int height, QRgb fill, bool allowOverwrite);

imaging::Outcome ThumbNoScaleFast(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int width, int height, bool allowOverwrite);
imaging::Outcome ThumbNoScaleQuality(const imaging::RunContext& run, const QString& source,
                                     const QString& output, int width, int height, bool allowOverwrite);
imaging::Outcome ThumbScaleFast(const imaging::RunContext& run, const QString& source, const QString& output,
                                int width, int height, QRgb fill, bool allowOverwrite);
imaging::Outcome ThumbScaleQuality(const imaging::RunContext& run, const QString& source,
                                   const QString& output, int width, int height, QRgb fill,
                                   bool allowOverwrite);
imaging::Outcome ThumbScaleCutFast(const imaging::RunContext& run, const QString& source,
                                   const QString& output, int width, int height, bool allowOverwrite);
imaging::Outcome ThumbScaleCutQuality(const imaging::RunContext& run, const QString& source,
                                      const QString& output, int width, int height, bool allowOverwrite);

}  // namespace vorlanta::render
