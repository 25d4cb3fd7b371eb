#include "picture/Photo.h"

#include "formats/PictureTypes.h"
#include "imaging/Carried.h"
#include "picture/ColourProfile.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"

namespace vorlanta::imaging {

PhotoMeta CarriedInto(const PhotoMeta& source, QSize made, const PictureType& target,
                      const PhotoPolicy& policy) {
  PhotoMeta carried;
  if (policy.keepMetadata &&
      ProfileUseFor(source.icc, target.iccProfile && !policy.toSrgb) == ProfileUse::Carried)
    carried.icc = source.icc;
  // The output says the turn that the program showed and left undone: none for turned pixels,
  // else the header's. A tag the header reader did not take (one it found out of range, or a
  // second EXIF block) must not turn the output where the program showed the source upright.
  const bool turned = policy.applyOrientation && source.orientation != 1;
  carried.orientation = turned ? 1 : source.orientation;
  // Turned a quarter, the pixels' rows become columns.
  carried.dpi = turned && SwapsSides(source.orientation) ? source.dpi.transposed() : source.dpi;
  if (CarriesMetadata(target, policy)) {
    const PhotoMeta fitted =
        FittedMetadata(source, {made, carried.orientation, policy.stripGps, carried.dpi});
    carried.exif = fitted.exif;
    carried.xmp = fitted.xmp;
    carried.iptc = fitted.iptc;
  }
  // Pixels left as stored show as their source does only with its turn: a type that turns by its
  // own transform writes carried.orientation so (and its EXIF, where kept, says the same); the
  // others by the EXIF tag, which a run that keeps no metadata writes alone.
  if (carried.orientation != 1 && target.metadata && (!target.turnsByTransform || !carried.exif.isEmpty()))
    carried.exif = ExifWithOrientation(carried.exif, carried.orientation);
  return carried;
}

bool CarriesMetadata(const PictureType& target, const PhotoPolicy& policy) {
  return target.metadata && policy.keepMetadata;
}

}  // namespace vorlanta::imaging
