// "快速创建" or "高质量创建" for one source of a thumbnail job.
#pragma once

#include <QString>

namespace vorlanta::render {

// Whether the fast routine makes the thumbnail of source: only when it is selected, and never for
// a TIFF source where tiffTakesQuality holds (the percent job always, the fixed-size job in its
// crop mode, the width-or-height job for a width).
bool UsesFastRoutine(bool fastSelected, const QString& source, bool tiffTakesQuality = true);

}  // namespace vorlanta::render
