// The cropping job's route: fixed margins cut off, the rest written in the source's own type.
#pragma once

#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "steps/Crop.h"

namespace vorlanta::jobs {

// Written when the output was written. All-zero margins, or margins that leave nothing, write
// nothing and fail as Skipped.
imaging::Outcome CropPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                             const steps::Margins& margins, bool allowOverwrite);

}  // namespace vorlanta::jobs
