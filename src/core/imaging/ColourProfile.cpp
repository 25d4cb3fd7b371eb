/*
 * Finds the ICC profile in PNG and TIFF files, decides what becomes of a profile, and converts
 * pixels to sRGB through lcms2. SpaceOf judges a profile by its header, and both the decision and
 * the conversion rest on its answer. ConvertToSrgb gets its transform from
 * SrgbTransform::ForProfile, which, like ForLab, goes through one cache shared by all threads
 * under a mutex. Transforms are handed out as shared pointers, so they outlive their place in the
 * cache.
 */
#include "imaging/ColourProfile.h"

#include <lcms2.h>
#include <png.h>

#include <QColorSpace>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <cstring>
#include <vector>

#include "imaging/Photo.h"
#include "imaging/TiffStream.h"

namespace vorlanta::imaging {
namespace {

enum class Space { Unknown, Rgb, Grey, Cmyk };

// From the profile's header; Unknown for anything that is no ICC profile.
Space SpaceOf(const QByteArray& icc) {
  // An ICC profile has a header of 128 bytes and a tag count of 4, so nothing shorter than 132 can
  // be one; "acsp" at byte 36 is its signature.
  if (icc.size() < 132 || icc.size() > kMaxProfileBytes || std::memcmp(icc.constData() + 36, "acsp", 4) != 0)
    return Space::Unknown;
  const quint32 declared = qFromBigEndian<quint32>(icc.constData());
  // The declared size may be smaller than the data, which allows for trailing bytes, but never
  // larger.
  if (declared < 132 || declared > quint32(icc.size())) return Space::Unknown;
  const QByteArray space = icc.mid(16, 4);
  if (space == "RGB ") return Space::Rgb;
  if (space == "GRAY") return Space::Grey;
  if (space == "CMYK") return Space::Cmyk;
  return Space::Unknown;
}

// A read position over bytes it does not own; at never passes their end, so the remainder that
// ReadPng computes is not negative.
struct PngInput {
  const QByteArray* bytes;
  qsizetype at = 0;
};

void ReadPng(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when all of length is there.
  if (length > size_t(in->bytes->size() - in->at)) png_error(png, "end of file");
  std::memcpy(data, in->bytes->constData() + in->at, length);
  in->at += qsizetype(length);
}
// libpng requires that an error handler never return; this one jumps back to the setjmp in
// ReadPngProfile.
void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPng(png_structp, png_const_charp) {}

// Reads the chunks before the first IDAT; libpng checks the profile against the colour type.
bool ReadPngProfile(png_structp png, png_infop info, PngInput* input, QByteArray* icc) {
  // An error in the libpng calls below lands here a second time, with a value other than 0. The
  // jump runs no destructors, so no object that needs one may be alive across those calls.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, input, ReadPng);
  // Lets libpng treat benign errors as warnings, so that a minor flaw in a chunk does not cost the
  // profile.
  png_set_benign_errors(png, 1);
  png_set_chunk_malloc_max(png, png_alloc_size_t(kMaxProfileBytes));
  png_read_info(png, info);
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile && length > 0)
    *icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
  return true;
}

cmsUInt32Number LcmsFormat(SrgbTransform::Input input) {
  switch (input) {
    case SrgbTransform::Input::Bgra8:
      return TYPE_BGRA_8;
    case SrgbTransform::Input::GreyOfBgra8:
      // One grey byte is read and three skipped: the channels of a grey pixel are equal, so the
      // first stands for all.
      return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);
    case SrgbTransform::Input::Cmyk8:
      return TYPE_CMYK_8;
    case SrgbTransform::Input::Cmyk8Inverted:
      return TYPE_CMYK_8_REV;
    case SrgbTransform::Input::Cmyk16:
      return TYPE_CMYK_16;
    case SrgbTransform::Input::Lab16:
      return TYPE_Lab_16;
  }
  return 0;
}

// Many photographs of a run share one profile; a few distinct ones are kept.
constexpr int kCachedTransforms = 16;

}  // namespace

QByteArray PngIccProfile(const QByteArray& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, QuietPng);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngInput input{&bytes};
  QByteArray icc;
  // A failed read gives no profile; the structures are freed below on both ways.
  if (info && !ReadPngProfile(png, info, &input, &icc)) icc.clear();
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return icc;
}

QByteArray TiffIccProfile(const QByteArray& bytes) {
  TiffStream stream{bytes};
  // "m" turns off libtiff's memory mapping, so reads go through the stream.
  TIFF* tiff = OpenTiff(&stream, "rm");
  if (!tiff) return {};
  quint32 length = 0;
  void* data = nullptr;
  QByteArray icc;
  // The data belongs to the TIFF handle, so it is copied before TIFFClose.
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) && data && length > 0 &&
      qsizetype(length) <= kMaxProfileBytes)
    icc = QByteArray(static_cast<const char*>(data), qsizetype(length));
  TIFFClose(tiff);
  return icc;
}

// Only an RGB profile can be carried. Grey and CMYK profiles describe other channels and are
// applied, even where the output could hold a profile. When the policy keeps no metadata, every
// profile is ignored.
ProfileUse ProfileUseFor(const QByteArray& icc, bool outputCarriesProfile) {
  if (icc.isEmpty() || !PhotoPolicy::Current().keepMetadata) return ProfileUse::Ignored;
  switch (SpaceOf(icc)) {
    case Space::Rgb:
      return outputCarriesProfile ? ProfileUse::Carried : ProfileUse::Applied;
    case Space::Grey:
    case Space::Cmyk:
      return ProfileUse::Applied;
    case Space::Unknown:
      break;
  }
  return ProfileUse::Ignored;
}

// False means that the pixels are untouched, since all checks come before the first row. CMYK
// profiles are refused here: the image holds RGB pixels.
bool ConvertToSrgb(QImage& image, const QByteArray& icc) {
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  SrgbTransform::Input input;
  switch (SpaceOf(icc)) {
    case Space::Rgb:
      input = SrgbTransform::Input::Bgra8;
      break;
    case Space::Grey:
      // A grey profile describes grey pixels only.
      if (!image.allGray()) return false;
      input = SrgbTransform::Input::GreyOfBgra8;
      break;
    default:
      return false;
  }
  const std::shared_ptr<const SrgbTransform> transform = SrgbTransform::ForProfile(icc, input);
  if (!transform) return false;
  // The profile describes the colours, not colours times their alpha. Row by row, in place: no
  // second picture beyond what the decode was budgeted for.
  const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
  const int width = image.width();
  // One row of scratch space, needed only for premultiplied pixels.
  std::vector<QRgb> straight(premultiplied ? size_t(width) : 0);
  for (int y = 0, height = image.height(); y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (!premultiplied) {
      // lcms2 leaves the fourth byte of the output alone unless told to copy alpha; as input and
      // output are the same row, the alpha stays.
      transform->Convert(row, row, width);
      continue;
    }
    for (int x = 0; x < width; ++x) straight[size_t(x)] = qUnpremultiply(row[x]);
    transform->Convert(straight.data(), straight.data(), width);
    for (int x = 0; x < width; ++x) row[x] = qPremultiply(straight[size_t(x)]);
  }
  // Qt's readers label what they decode with the file's profile; the label follows the pixels.
  if (image.colorSpace().isValid()) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
  return true;
}

std::shared_ptr<const SrgbTransform> SrgbTransform::ForProfile(const QByteArray& icc, Input input) {
  if (SpaceOf(icc) == Space::Unknown) return nullptr;
  // Keyed by a digest: the cache keeps no copies of the profiles.
  QByteArray key = QCryptographicHash::hash(icc, QCryptographicHash::Sha256);
  // The input layout is part of the key, because one CMYK profile needs different transforms for 8
  // and 16 bits.
  key.append(char('0' + int(input)));
  return Cached(key, icc, input, 0, 0);
}

std::shared_ptr<const SrgbTransform> SrgbTransform::ForLab(double whiteX, double whiteY) {
  // x, y and the rest 1 - x - y must all be positive: 0.3457 and 0.3585 leave 0.2958 and pass. NaN
  // fails the comparisons.
  if (!(whiteX > 0 && whiteY > 0 && whiteX + whiteY < 1)) return nullptr;
  // 3 + 8 + 8 = 19 bytes, while a profile's key has 32 + 1 = 33, so the two kinds never meet in
  // the cache.
  QByteArray key("Lab");
  key.append(reinterpret_cast<const char*>(&whiteX), sizeof whiteX)
      .append(reinterpret_cast<const char*>(&whiteY), sizeof whiteY);
  return Cached(key, QByteArray(), Input::Lab16, whiteX, whiteY);
}

std::shared_ptr<const SrgbTransform> SrgbTransform::Cached(const QByteArray& key, const QByteArray& icc,
                                                           Input input, double whiteX, double whiteY) {
  static QMutex mutex;
  static QHash<QByteArray, std::shared_ptr<const SrgbTransform>> cache;
  // Held while the transform is built too: threads that ask for the same profile wait, and it is
  // built once.
  const QMutexLocker lock(&mutex);
  const auto found = cache.constFind(key);
  // May be null, for a profile that failed before.
  if (found != cache.constEnd()) return found.value();

  cmsHPROFILE from = nullptr;
  if (input == Input::Lab16) {
    const cmsCIExyY white{whiteX, whiteY, 1.0};
    from = cmsCreateLab4Profile(&white);
  } else {
    from = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  }
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  // Without lcms2's one-pixel cache, one transform may convert on many threads at once.
  cmsHTRANSFORM handle = from && srgb ? cmsCreateTransform(from, LcmsFormat(input), srgb, TYPE_BGRA_8,
                                                           INTENT_RELATIVE_COLORIMETRIC,
                                                           cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION)
                                      : nullptr;
  // The transform keeps working without the profiles it was made from.
  if (from) cmsCloseProfile(from);
  if (srgb) cmsCloseProfile(srgb);
  // A profile that fails is remembered too: it is not read again for every picture that has it.
  std::shared_ptr<const SrgbTransform> transform(handle ? new SrgbTransform(handle) : nullptr);
  // A full cache is emptied at once, not entry by entry; transforms still in use live on through
  // their shared pointers.
  if (cache.size() >= kCachedTransforms) cache.clear();
  cache.insert(key, transform);
  return transform;
}

SrgbTransform::~SrgbTransform() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle_)); }

// count is in pixels, and zero or less does nothing. The alpha bytes of out are not written, so a
// caller with a separate output buffer has to set them.
void SrgbTransform::Convert(const void* in, QRgb* out, int count) const {
  if (count > 0) cmsDoTransform(static_cast<cmsHTRANSFORM>(handle_), in, out, cmsUInt32Number(count));
}

}  // namespace vorlanta::imaging
