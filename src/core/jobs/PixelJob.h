// The fixed-size job's routine choice.
#pragma once

#include <QString>

#include "JobValues.h"

namespace vorlanta::jobs {

// Whether the fast routine makes this source's thumbnail: "快速创建" selected, except for TIFF
// sources in the crop mode, which always get the high-quality routine.
bool PixelUsesFastRoutine(PixelMode mode, bool fastSelected, const QString& source);

}  // namespace vorlanta::jobs
