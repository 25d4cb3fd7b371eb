// The type conversion job's naming: the affix first, then the target type's extension.
#pragma once

#include <QString>
#include <optional>

#include "JobValues.h"
#include "render/ConvertRender.h"

namespace vorlanta::jobs {

// Nothing when the affix would take the name out of its folder.
std::optional<QString> ConvertOutputPath(const QString& outputFolder, const QString& fileName,
                                         const OutputValues& output, imaging::Format target);

}  // namespace vorlanta::jobs
