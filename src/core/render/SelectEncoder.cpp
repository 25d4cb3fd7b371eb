#include "SelectEncoder.h"

namespace vorlanta::render {

QString SelectEncoder(const QString& outputPath) {
  return imaging::EncoderMime(imaging::FormatOfName(outputPath));
}

bool IsTiffName(const QString& path) { return imaging::FormatOfName(path) == imaging::Format::Tiff; }

}  // namespace vorlanta::render
