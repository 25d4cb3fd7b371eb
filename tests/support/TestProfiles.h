// ICC profiles made by the tests with lcms2, and pictures that carry them.
#pragma once

#include <lcms2.h>

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace vorlanta::testing {

inline QByteArray SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  QByteArray bytes;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(qsizetype(size));
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

// Display P3: the P3 primaries, D65 white and the sRGB tone curve.
inline QByteArray DisplayP3Profile() {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const QByteArray bytes = SavedProfile(cmsCreateRGBProfile(&d65, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

// Expected values: ImageMagick 6.9.11 with its own lcms2 build, "-profile p3.icc -intent relative
// -black-point-compensation -profile srgb.icc" on 1x1 pictures, agreeing within 1 with a hand
// computation (P3 to XYZ to sRGB, clipped).
struct P3Case {
  QRgb stored, srgb;
};
inline const P3Case kDisplayP3Cases[] = {
    {qRgb(117, 251, 76), qRgb(2, 254, 0)},  // sRGB's green, as P3 stores it
    {qRgb(0, 255, 0), qRgb(0, 255, 0)},     // P3's own green, clipped
    {qRgb(200, 100, 50), qRgb(214, 92, 30)},    {qRgb(60, 180, 220), qRgb(0, 183, 224)},
    {qRgb(128, 128, 128), qRgb(128, 128, 128)},  // grey stays grey: both have D65 white
};

// A grey profile of gamma 1.8 (D50).
inline QByteArray Gamma18GreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
  const QByteArray bytes = SavedProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return bytes;
}

// What the test CMYK profile makes of a CMYK colour (0 to 1, 1 full ink): the plain formula's sRGB
// (1 - c)(1 - k) and so on, squared. Unlike any real press, but far enough from the formula to
// tell the two apart, and exact on its grid.
inline void TestCmykToSrgb(const double cmyk[4], double rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = std::pow((1 - cmyk[i]) * (1 - cmyk[3]), 2.0);
}

// An output-class CMYK profile whose table (9 points a side) holds TestCmykToSrgb.
inline QByteArray TestCmykProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      grid,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        double cmyk[4], rgb[3];
        for (int i = 0; i < 4; ++i) cmyk[i] = in[i] / 65535.0;
        TestCmykToSrgb(cmyk, rgb);
        cmsCIELab colour;
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &colour, 1);
        cmsFloat2LabEncoded(out, &colour);
        return TRUE;
      },
      toLab, 0);
  cmsPipelineInsertStage(table, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(table, cmsAT_END, grid);
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, table);
  cmsPipelineFree(table);
  cmsDeleteTransform(toLab);
  return SavedProfile(profile);
}

// A flat picture of one colour.
inline QImage Flat(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Largest channel difference between every pixel of the picture and the colour.
inline int MaxDifference(const QImage& picture, QRgb colour) {
  int worst = picture.isNull() ? 255 : 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixelColor(x, y).rgb();
      worst = std::max({worst, std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                        std::abs(qBlue(p) - qBlue(colour))});
    }
  }
  return worst;
}

}  // namespace vorlanta::testing
