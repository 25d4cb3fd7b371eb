// The width-or-height thumbnail job's route and its choice of it.
#pragma once

#include <QString>

#include "JobValues.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "steps/Resize.h"

namespace vorlanta::jobs {

// Whether the fast routine makes this source's thumbnail: "快速创建" selected, except for TIFF
// sources scaled to a width, which always get the high-quality routine.
bool WOrHUsesFastRoutine(Direction direction, bool fastSelected, const QString& source);

// One side set to size, the other following the aspect ratio, the fast way or the high-quality
// one. Written when the thumbnail was written or, for a picture whose side already equals size,
// the source was copied. A picture left alone (skipSmaller, failing as Skipped) or unreadable is
// copied and fails.
imaging::Outcome WOrHThumbnail(const imaging::RunContext& run, bool fast, const QString& source,
                               const QString& output, steps::Side side, int size, bool allowOverwrite,
                               bool skipSmaller);

}  // namespace vorlanta::jobs
