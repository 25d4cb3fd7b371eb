// The fixed-size thumbnail job's route and its choice of it.
#pragma once

#include <QString>

#include "JobValues.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::jobs {

// Whether the fast routine makes this source's thumbnail: "快速创建" selected, except for TIFF
// sources in the crop mode, which always get the high-quality routine.
bool PixelUsesFastRoutine(PixelMode mode, bool fastSelected, const QString& source);

// The thumbnail of that size in the mode given, the fast way (a reduced decode, then scaling) or
// the high-quality one (redrawn bicubic); fill counts in the fill mode only.
imaging::Outcome PixelThumbnail(const imaging::RunContext& run, PixelMode mode, bool fast,
                                const QString& source, const QString& output, int width, int height,
                                QRgb fill, bool allowOverwrite);

}  // namespace vorlanta::jobs
