/*
 * Finds the picture type for a path through imaging::TypeOfName.
 */
#include "SelectEncoder.h"

namespace vorlanta::render {

const imaging::PictureType* SelectEncoder(const QString& outputPath) {
  return imaging::TypeOfName(outputPath);
}

}  // namespace vorlanta::render
