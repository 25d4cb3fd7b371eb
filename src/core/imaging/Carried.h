// What an output carries of its source.
#pragma once

#include <QSize>

#include "formats/PictureTypes.h"
#include "picture/Photo.h"

namespace vorlanta::imaging {

// What an output of the target's type, made at the given size from a source that carries
// source, is to carry, as the run's policy asks.
PhotoMeta CarriedInto(const PhotoMeta& source, QSize made, const PictureType& target,
                      const PhotoPolicy& policy);
// Whether such an output holds the source's EXIF, XMP and IPTC under the policy.
bool CarriesMetadata(const PictureType& target, const PhotoPolicy& policy);

}  // namespace vorlanta::imaging
