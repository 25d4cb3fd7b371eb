// The type conversion job's naming and its route from a source to the output.
#pragma once

#include <QString>
#include <optional>

#include "JobValues.h"
#include "formats/PictureTypes.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "steps/Encode.h"

namespace vorlanta::jobs {

// The output's name: the affix first, then the target type's extension. Nothing when the affix would take the
// name out of its folder.
std::optional<QString> ConvertOutputPath(const QString& outputFolder, const QString& fileName,
                                         const OutputValues& output, imaging::Format target);

// Written when the output was written or copied. A source whose extension names the target type
// is copied byte for byte; any other is decoded and written with the target's encoder (save, which
// tests replace, writes whole pictures). A TIFF that cannot be saved as JPEG directly goes through
// an intermediate BMP, in memory.
imaging::Outcome ConvertPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                                imaging::Format target, bool allowOverwrite,
                                const steps::Encode::Saver& save = {});

}  // namespace vorlanta::jobs
