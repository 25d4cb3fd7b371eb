// Output file names to their types, as the picture-type table names them.
#pragma once

#include <QString>

#include "formats/PictureTypes.h"

namespace vorlanta::render {

// The type of the output path's extension, resolved once for a picture; nullptr for none. The
// encoders refuse a type that is not written here.
const imaging::PictureType* SelectEncoder(const QString& outputPath);

}  // namespace vorlanta::render
