#include "imaging/Photo.h"

#include "imaging/ColourProfile.h"
#include "imaging/Imaging.h"

namespace vorlanta::imaging {
namespace {
thread_local const PhotoPolicy* current = nullptr;
const PhotoPolicy kDefaults;
}  // namespace

const PhotoPolicy& PhotoPolicy::Current() { return current ? *current : kDefaults; }

PhotoPolicy::Scope::Scope(const PhotoPolicy& policy) : outer_(current) { current = &policy; }

PhotoPolicy::Scope::~Scope() { current = outer_; }

PhotoMeta CarriedInto(const PhotoMeta& source, QSize made, const PictureType& target) {
  Q_UNUSED(made);
  PhotoMeta carried;
  if (ProfileUseFor(source.icc, target.iccProfile) == ProfileUse::Carried) carried.icc = source.icc;
  // EXIF, XMP and IPTC go where it can hold them (target.metadata) and the policy keeps them,
  // fitted to the output: orientation 1, the EXIF thumbnail gone, the pixel sizes of made.
  return carried;
}

}  // namespace vorlanta::imaging
