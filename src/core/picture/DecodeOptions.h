// What a run asks of the decoders besides the stop.
#pragma once

namespace vorlanta::imaging {

struct DecodeOptions {
  // The file's profile may be applied inside the decode (CMYK to sRGB through it); a run that keeps
  // no metadata applies none, as it carries none: the plain formula instead.
  bool applyProfiles = true;
};

}  // namespace vorlanta::imaging
