#include "ThumbnailSpeed.h"

#include "SelectEncoder.h"

namespace vorlanta::render {

bool UsesFastRoutine(bool fastSelected, const QString& source, bool tiffTakesQuality) {
  return fastSelected && !(tiffTakesQuality && IsTiffName(source));
}

}  // namespace vorlanta::render
