// The thumbnail jobs' routes by mode and speed, as the tests' tables name them.
#pragma once

#include <QRgb>
#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "jobs/PercentJob.h"
#include "jobs/PixelJob.h"
#include "jobs/WOrHJob.h"
#include "steps/Resize.h"

namespace vorlanta::testing {

using steps::PixelMode;
using steps::Side;

// Adapts the thumbnail jobs to one function per mode and speed, with the Fast or Quality ending
// turned into a true or false argument. The pixel modes pass through ThumbPixel, while the percent
// and one-side routes call their jobs directly. The job's Outcome comes back unchanged.
inline imaging::Outcome ThumbPercentFast(const imaging::RunContext& run, const QString& s, const QString& o,
                                         int w, int h, bool allow) {
  return jobs::PercentThumbnail(run, s, o, w, h, true, allow);
}
inline imaging::Outcome ThumbPercentQuality(const imaging::RunContext& run, const QString& s,
                                            const QString& o, int w, int h, bool allow) {
  return jobs::PercentThumbnail(run, s, o, w, h, false, allow);
}
// The six wrappers below fix mode and fast here; paths, sizes and allow pass through untouched.
inline imaging::Outcome ThumbPixel(const imaging::RunContext& run, PixelMode mode, bool fast,
                                   const QString& s, const QString& o, int w, int h, QRgb fill, bool allow) {
  return jobs::PixelThumbnail(run, mode, fast, s, o, w, h, fill, allow);
}
inline imaging::Outcome ThumbNoScaleFast(const imaging::RunContext& run, const QString& s, const QString& o,
                                         int w, int h, bool allow) {
  // This signature has no fill colour, so 0, a fully transparent QRgb, is passed.
  return ThumbPixel(run, PixelMode::Strict, true, s, o, w, h, 0, allow);
}
inline imaging::Outcome ThumbNoScaleQuality(const imaging::RunContext& run, const QString& s,
                                            const QString& o, int w, int h, bool allow) {
  return ThumbPixel(run, PixelMode::Strict, false, s, o, w, h, 0, allow);
}
inline imaging::Outcome ThumbScaleFast(const imaging::RunContext& run, const QString& s, const QString& o,
                                       int w, int h, QRgb fill, bool allow) {
  // The Scale pair selects Fill and alone among the wrappers takes the caller's colour. fill and
  // allow convert implicitly to each other, so swapped arguments still compile.
  return ThumbPixel(run, PixelMode::Fill, true, s, o, w, h, fill, allow);
}
inline imaging::Outcome ThumbScaleQuality(const imaging::RunContext& run, const QString& s, const QString& o,
                                          int w, int h, QRgb fill, bool allow) {
  return ThumbPixel(run, PixelMode::Fill, false, s, o, w, h, fill, allow);
}
inline imaging::Outcome ThumbScaleCutFast(const imaging::RunContext& run, const QString& s, const QString& o,
                                          int w, int h, bool allow) {
  // ScaleCut selects Crop, again with 0 as the fill.
  return ThumbPixel(run, PixelMode::Crop, true, s, o, w, h, 0, allow);
}
inline imaging::Outcome ThumbScaleCutQuality(const imaging::RunContext& run, const QString& s,
                                             const QString& o, int w, int h, bool allow) {
  return ThumbPixel(run, PixelMode::Crop, false, s, o, w, h, 0, allow);
}
inline imaging::Outcome ThumbWOrHFast(const imaging::RunContext& run, const QString& s, const QString& o,
                                      Side side, int size, bool allow, bool skipSmaller) {
  // One side and one size replace w and h. allow and skipSmaller are neighbouring bools, so the
  // compiler won't notice a swap.
  return jobs::WOrHThumbnail(run, true, s, o, side, size, allow, skipSmaller);
}
inline imaging::Outcome ThumbWOrHQuality(const imaging::RunContext& run, const QString& s, const QString& o,
                                         Side side, int size, bool allow, bool skipSmaller) {
  // For example, size 200, allow true and skipSmaller false arrive as 200, true, false, after the
  // leading false for quality.
  return jobs::WOrHThumbnail(run, false, s, o, side, size, allow, skipSmaller);
}

}  // namespace vorlanta::testing
