// The type conversion routine: copy when the source has the target type already, else re-encode.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "RenderSkeleton.h"
#include "formats/PictureTypes.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::render {

using Saver = std::function<imaging::Outcome(const imaging::RunContext&, const QImage&, const QString&,
                                             const imaging::PictureType*, const imaging::PhotoMeta&)>;

// Written when the output was written or copied. A source whose extension names the target type
// is copied byte for byte; any other is decoded and written with the target's encoder (save, which
// tests replace). A TIFF that cannot be saved as JPEG directly goes through an intermediate BMP,
// in memory.
imaging::Outcome ConvertPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                                imaging::Format target, bool allowOverwrite, const Saver& save = SavePicture);

}  // namespace vorlanta::render
