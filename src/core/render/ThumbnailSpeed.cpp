/*
 * Picks the thumbnail speed, looking up the source's type only when needed.
 */
#include "ThumbnailSpeed.h"

#include "SelectEncoder.h"

namespace vorlanta::render {

bool UsesFastRoutine(bool fastSelected, const QString& source, bool typeDecides) {
  if (!fastSelected || !typeDecides) return fastSelected;
  const imaging::PictureType* type = SelectEncoder(source);
  // A source without a known type stays with the fast routine.
  return !(type && type->takesQualityRoutine);
}

}  // namespace vorlanta::render
