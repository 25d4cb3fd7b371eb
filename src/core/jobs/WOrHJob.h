// The width-or-height job's routine choice.
#pragma once

#include <QString>

#include "JobValues.h"

namespace vorlanta::jobs {

// Whether the fast routine makes this source's thumbnail: "快速创建" selected, except for TIFF
// sources scaled to a width, which always get the high-quality routine.
bool WOrHUsesFastRoutine(Direction direction, bool fastSelected, const QString& source);

}  // namespace vorlanta::jobs
