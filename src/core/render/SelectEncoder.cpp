#include "SelectEncoder.h"

namespace vorlanta::render {

const imaging::PictureType* SelectEncoder(const QString& outputPath) {
  return imaging::TypeOfName(outputPath);
}

bool IsTiffName(const QString& path) { return imaging::FormatOfName(path) == imaging::Format::Tiff; }

}  // namespace vorlanta::render
