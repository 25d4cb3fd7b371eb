// AVIF files written by libavif for the tests, with what libheif's writer does not offer: a
// rotation alone, colours named by code points, lossless coding. Targets that include this link
// PkgConfig::AVIF.
#pragma once

#include <avif/avif.h>

#include <QByteArray>
#include <QImage>

namespace vorlanta::testing {

struct AvifOptions {
  int angle = 0;      // irot: quarter turns anti-clockwise
  int primaries = 2;  // H.273 code points, 2 for unspecified
  int transfer = 2;
  bool lossless = false;  // identity matrix at the lossless quantizer; else quantizer 10
};

// 8-bit 4:4:4 of the pixels.
inline QByteArray MakeAvif(const QImage& pixels, const AvifOptions& options = {}) {
  avifImage* image =
      avifImageCreate(uint32_t(pixels.width()), uint32_t(pixels.height()), 8, AVIF_PIXEL_FORMAT_YUV444);
  image->colorPrimaries = avifColorPrimaries(options.primaries);
  image->transferCharacteristics = avifTransferCharacteristics(options.transfer);
  if (options.lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  image->yuvRange = AVIF_RANGE_FULL;
  const QImage bgra = pixels.convertToFormat(QImage::Format_RGB32);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_BGRA;
  rgb.ignoreAlpha = AVIF_TRUE;
  rgb.pixels = const_cast<uint8_t*>(bgra.constBits());
  rgb.rowBytes = uint32_t(bgra.bytesPerLine());
  avifImageRGBToYUV(image, &rgb);
  if (options.angle != 0) {
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = uint8_t(options.angle);
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = 8;
  encoder->minQuantizer = encoder->maxQuantizer = options.lossless ? AVIF_QUANTIZER_LOSSLESS : 10;
  avifRWData out = AVIF_DATA_EMPTY;
  const bool written = avifEncoderWrite(encoder, image, &out) == AVIF_RESULT_OK;
  const QByteArray bytes =
      written ? QByteArray(reinterpret_cast<const char*>(out.data), qsizetype(out.size)) : QByteArray();
  avifRWDataFree(&out);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

// The bits a sample of the coded picture, as libavif reads them; 0 when it cannot.
inline int AvifCodedBits(const QByteArray& bytes) {
  avifDecoder* decoder = avifDecoderCreate();
  int bits = 0;
  if (avifDecoderSetIOMemory(decoder, reinterpret_cast<const uint8_t*>(bytes.constData()),
                             size_t(bytes.size())) == AVIF_RESULT_OK &&
      avifDecoderParse(decoder) == AVIF_RESULT_OK)
    bits = int(decoder->image->depth);
  avifDecoderDestroy(decoder);
  return bits;
}

}  // namespace vorlanta::testing
