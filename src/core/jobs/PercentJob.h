// The percent thumbnail job's route and its choice of it.
#pragma once

#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::jobs {

// The thumbnail at the percentages of the source's sides: the fast way (a reduced decode, then
// scaling) or the high-quality one (the whole picture redrawn bicubic).
imaging::Outcome PercentThumbnail(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int widthPercent, int heightPercent, bool fast,
                                  bool allowOverwrite);

// Whether the fast way makes this source's thumbnail: "快速创建" selected, except for TIFF
// sources, which always get the high-quality one.
bool PercentUsesFastRoutine(bool fastSelected, const QString& source);

}  // namespace vorlanta::jobs
