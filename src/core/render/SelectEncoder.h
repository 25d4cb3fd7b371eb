// Output file names to encoders, as the picture-type table names them.
#pragma once

#include <QString>

#include "formats/PictureTypes.h"

namespace vorlanta::render {

// The MIME type of the encoder for the output path's extension, or an empty string for none.
QString SelectEncoder(const QString& outputPath);

// A ".tif" or ".tiff" name (ASCII case ignored): such sources skip some fast routines.
bool IsTiffName(const QString& path);

}  // namespace vorlanta::render
