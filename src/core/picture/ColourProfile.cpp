#include "picture/ColourProfile.h"

#include <lcms2.h>

#include <QColorSpace>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "picture/Photo.h"
#include "picture/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

enum class Space { Unknown, Rgb, Grey, Cmyk };

// From the profile's header; Unknown for anything that is no ICC profile.
Space SpaceOf(const QByteArray& icc) {
  if (icc.size() < 132 || icc.size() > kMaxProfileBytes || std::memcmp(icc.constData() + 36, "acsp", 4) != 0)
    return Space::Unknown;
  const quint32 declared = qFromBigEndian<quint32>(icc.constData());
  if (declared < 132 || declared > quint32(icc.size())) return Space::Unknown;
  const QByteArray space = icc.mid(16, 4);
  if (space == "RGB ") return Space::Rgb;
  if (space == "GRAY") return Space::Grey;
  if (space == "CMYK") return Space::Cmyk;
  return Space::Unknown;
}

cmsUInt32Number LcmsFormat(SrgbTransform::Input input) {
  switch (input) {
    case SrgbTransform::Input::Bgra8:
      return TYPE_BGRA_8;
    case SrgbTransform::Input::GreyOfBgra8:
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

struct Primaries {
  int code;
  cmsCIExyY white;
  cmsCIExyYTRIPLE rgb;
};
constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kIlluminantC{0.310, 0.316, 1.0};
// H.273's colour primaries.
const Primaries kPrimaries[] = {
    {1, kD65, {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}}},
    {4, kIlluminantC, {{0.67, 0.33, 1}, {0.21, 0.71, 1}, {0.14, 0.08, 1}}},
    {5, kD65, {{0.64, 0.33, 1}, {0.29, 0.60, 1}, {0.15, 0.06, 1}}},
    {6, kD65, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}},
    {7, kD65, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}},
    {8, kIlluminantC, {{0.681, 0.319, 1}, {0.243, 0.692, 1}, {0.145, 0.049, 1}}},
    {9, kD65, {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}},
    {11, {0.314, 0.351, 1}, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}},
    {12, kD65, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}},
    {22, kD65, {{0.630, 0.340, 1}, {0.295, 0.605, 1}, {0.155, 0.077, 1}}},
};

// PQ's (SMPTE ST 2084) and HLG's (BT.2100) signal to light relative to a reference white of 203
// cd/m², clipped at that white; HLG on a display of 1,000 cd/m² (its system gamma 1.2).
float PqToRelative(double v) {
  const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128, c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32,
               c3 = 2392.0 / 4096 * 32;
  const double p = std::pow(v, 1 / m2);
  const double nits = 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
  return float(std::min(nits / 203, 1.0));
}
float HlgToRelative(double v) {
  const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
  const double scene = v <= 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
  return float(std::min(1000 * std::pow(scene, 1.2) / 203, 1.0));
}

// The transfer characteristic's curve from signal to relative light; nullptr for none known.
cmsToneCurve* CurveOf(int transfer) {
  const auto parametric = [](std::initializer_list<double> p) {
    std::vector<double> params(p);
    return cmsBuildParametricToneCurve(nullptr, params.size() == 1 ? 1 : 4, params.data());
  };
  // Piecewise: (a x + b)^g above d, c x below.
  const auto piecewise = [&](double gamma, double scale, double offset, double slope, double knee) {
    return parametric({gamma, 1 / scale, offset / scale, 1 / slope, knee});
  };
  const auto tabulated = [](float (*toLight)(double)) {
    std::vector<float> table(4096);
    for (size_t i = 0; i < table.size(); ++i) table[i] = toLight(double(i) / double(table.size() - 1));
    return cmsBuildTabulatedToneCurveFloat(nullptr, cmsUInt32Number(table.size()), table.data());
  };
  switch (transfer) {
    case 0:
    case 2:
    case 13:  // none said: sRGB's
      return piecewise(2.4, 1.055, 0.055, 12.92, 0.04045);
    case 1:
    case 6:
    case 14:
    case 15:  // BT.709's
      return piecewise(1 / 0.45, 1.099, 0.099, 4.5, 0.081);
    case 4:
      return parametric({2.2});
    case 5:
      return parametric({2.8});
    case 7:  // SMPTE 240M
      return piecewise(1 / 0.45, 1.1115, 0.1115, 4.0, 0.0913);
    case 8:
      return parametric({1.0});
    case 16:
      return tabulated(PqToRelative);
    case 18:
      return tabulated(HlgToRelative);
    default:
      return nullptr;
  }
}

QByteArray MakeProfileOfCodePoints(int primaries, int transfer) {
  const bool srgbPrimaries = primaries == 1 || primaries == 2;
  const bool srgbTransfer = transfer == 0 || transfer == 1 || transfer == 2 || transfer == 6 ||
                            transfer == 13 || transfer == 14 || transfer == 15;
  if (srgbPrimaries && srgbTransfer) return {};
  const Primaries* named = nullptr;
  for (const Primaries& p : kPrimaries) {
    if (p.code == (primaries == 2 ? 1 : primaries)) named = &p;
  }
  cmsToneCurve* curve = named ? CurveOf(transfer) : nullptr;
  if (!curve) return {};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&named->white, &named->rgb, curves);
  cmsFreeToneCurve(curve);
  if (!profile) return {};
  cmsMD5computeID(profile);
  cmsUInt32Number size = 0;
  QByteArray icc;
  if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    icc.resize(qsizetype(size));
    if (!cmsSaveProfileToMem(profile, icc.data(), &size)) icc.clear();
  }
  cmsCloseProfile(profile);
  return icc;
}

}  // namespace

QByteArray ProfileOfCodePoints(int primaries, int transfer) {
  // Made once for each pair: a run's photographs share one or two.
  static QMutex mutex;
  static QHash<int, QByteArray> made;
  if (primaries < 0 || primaries > 255 || transfer < 0 || transfer > 255) return {};
  const int key = primaries << 8 | transfer;
  const QMutexLocker lock(&mutex);
  const auto found = made.constFind(key);
  if (found != made.constEnd()) return found.value();
  return *made.insert(key, MakeProfileOfCodePoints(primaries, transfer));
}

ProfileUse ProfileUseFor(const QByteArray& icc, bool outputCarriesProfile) {
  if (icc.isEmpty()) return ProfileUse::Ignored;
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

bool ConvertToSrgb(QImage& image, const QByteArray& icc) {
  // The transform works at 8 bits: a deep picture is rounded to them once, first.
  if (IsDeep(image.format()) && SpaceOf(icc) != Space::Unknown) image = ToEightBits(std::move(image));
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
  std::vector<QRgb> straight(premultiplied ? size_t(width) : 0);
  for (int y = 0, height = image.height(); y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (!premultiplied) {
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
  key.append(char('0' + int(input)));
  return Cached(key, icc, input, 0, 0);
}

std::shared_ptr<const SrgbTransform> SrgbTransform::ForLab(double whiteX, double whiteY) {
  if (!(whiteX > 0 && whiteY > 0 && whiteX + whiteY < 1)) return nullptr;
  QByteArray key("Lab");
  key.append(reinterpret_cast<const char*>(&whiteX), sizeof whiteX)
      .append(reinterpret_cast<const char*>(&whiteY), sizeof whiteY);
  return Cached(key, QByteArray(), Input::Lab16, whiteX, whiteY);
}

std::shared_ptr<const SrgbTransform> SrgbTransform::Cached(const QByteArray& key, const QByteArray& icc,
                                                           Input input, double whiteX, double whiteY) {
  static QMutex mutex;
  static QHash<QByteArray, std::shared_ptr<const SrgbTransform>> cache;
  const QMutexLocker lock(&mutex);
  const auto found = cache.constFind(key);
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
  if (from) cmsCloseProfile(from);
  if (srgb) cmsCloseProfile(srgb);
  // A profile that fails is remembered too: it is not read again for every picture that has it.
  std::shared_ptr<const SrgbTransform> transform(handle ? new SrgbTransform(handle) : nullptr);
  if (cache.size() >= kCachedTransforms) cache.clear();
  cache.insert(key, transform);
  return transform;
}

SrgbTransform::~SrgbTransform() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle_)); }

void SrgbTransform::Convert(const void* in, QRgb* out, int count) const {
  if (count > 0) cmsDoTransform(static_cast<cmsHTRANSFORM>(handle_), in, out, cmsUInt32Number(count));
}

}  // namespace vorlanta::imaging
