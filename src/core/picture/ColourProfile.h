// Colour profiles: read from the files that embed one, carried into outputs that can hold one,
// and applied (to sRGB) through lcms2 where the output cannot, or the pixels are CMYK or CIELab.
// Conversions use relative colorimetric rendering with black point compensation: colours inside
// sRGB keep their exact appearance, those outside are clipped to its edge, and a profile whose
// black is not zero (most CMYK ones) still reaches sRGB black instead of a grey.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <memory>

namespace vorlanta::imaging {

// Profiles larger than this are taken for damage and ignored; real ones stay below a few MB.
constexpr qsizetype kMaxProfileBytes = qsizetype(16) << 20;

// An ICC profile equivalent to the colour that coding-independent code points (H.273, as HEIF's
// and AVIF's 'nclx' give them) name: their primaries and white, their transfer curve. Empty where
// they name sRGB (BT.709 primaries or none, with sRGB's, BT.709's or no transfer), or what a
// profile cannot describe (unknown or XYZ primaries). PQ and HLG, which are absolute, are rendered
// relative to their reference white of 203 cd/m², brighter parts clipped.
QByteArray ProfileOfCodePoints(int primaries, int transfer);

// What happens to a source's profile on its way to an output. The profile of RGB pixels goes
// with them where the output can hold one, and is applied (the pixels turned into sRGB, no profile
// written) where it cannot; a grey or CMYK profile is always applied, as every output is RGB.
// Nothing is done for an empty or unreadable profile; a run that keeps no metadata
// (PhotoPolicy::keepMetadata) asks nothing of it either: its callers pass over the profile then.
enum class ProfileUse { Ignored, Carried, Applied };
ProfileUse ProfileUseFor(const QByteArray& icc, bool outputCarriesProfile);

// Converts RGB32 or ARGB32 pixels (premultiplied or not) from the RGB or grey profile to sRGB,
// in place. False, the pixels unchanged, when the profile does not describe such pixels or cannot
// be read.
bool ConvertToSrgb(QImage& image, const QByteArray& icc);

// A conversion of pixels of one layout to sRGB, in RGB32's memory order. One transform is shared
// by every thread converting pixels of the same profile: they are made once and kept (a bounded
// number of them) for the rest of the process.
class SrgbTransform {
 public:
  enum class Input {
    Bgra8,          // RGB32 / ARGB32 in memory
    GreyOfBgra8,    // the same, read as grey from its first byte
    Cmyk8,          // 0 is no ink
    Cmyk8Inverted,  // 255 is no ink, as Adobe writes CMYK JPEGs
    Cmyk16,         // 0 is no ink, native byte order
    Lab16,          // CIELab in the ICC's 16-bit encoding (L 0..65535, a and b with 32768 as 0)
  };
  // The transform from the profile; nullptr when it cannot be made (a damaged profile, or one of
  // another colour space than the input).
  static std::shared_ptr<const SrgbTransform> ForProfile(const QByteArray& icc, Input input);
  // From CIELab relative to the white point of chromaticity (x, y).
  static std::shared_ptr<const SrgbTransform> ForLab(double whiteX, double whiteY);
  ~SrgbTransform();
  SrgbTransform(const SrgbTransform&) = delete;
  SrgbTransform& operator=(const SrgbTransform&) = delete;

  // Converts count pixels; the alpha bytes of out stay as they are.
  void Convert(const void* in, QRgb* out, int count) const;

 private:
  explicit SrgbTransform(void* handle) : handle_(handle) {}
  static std::shared_ptr<const SrgbTransform> Cached(const QByteArray& key, const QByteArray& icc,
                                                     Input input, double whiteX, double whiteY);
  void* handle_;
};

}  // namespace vorlanta::imaging
