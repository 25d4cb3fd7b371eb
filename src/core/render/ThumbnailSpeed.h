// "快速创建" or "高质量创建" for one source of a thumbnail job.
#pragma once

#include <QString>

namespace vorlanta::render {

// Whether the fast routine makes the thumbnail of source: only when it is selected, and never for
// a source whose type takes the high-quality routine (a TIFF: PictureType::takesQualityRoutine)
// where typeDecides holds (the percent job always, the fixed-size job in its crop mode, the
// width-or-height job for a width).
bool UsesFastRoutine(bool fastSelected, const QString& source, bool typeDecides = true);

}  // namespace vorlanta::render
