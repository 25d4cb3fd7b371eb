/*
 * Examines and decodes TIFF bytes held in memory through libtiff. Each function opens its own
 * handle over a local TiffStream and closes it before returning, so neither needs the other to
 * have run.
 */
#include "imaging/TiffAlpha.h"

#include "imaging/Imaging.h"
#include "imaging/TiffStream.h"

namespace vorlanta::imaging {

bool IsGreyWithAlphaTiff(const QByteArray& bytes) {
  TiffStream stream{bytes};
  TIFF* tiff = OpenTiff(&stream, "rm");
  if (!tiff) return false;
  quint16 photometric = 0, samples = 1, extraCount = 0;
  quint16* extra = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  // extra points into memory that libtiff owns, so it is read before TIFFClose.
  const bool alpha =
      extraCount == 1 && extra && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  TIFFClose(tiff);
  return grey && samples == 2 && alpha;
}

QImage DecodeTiffRgba(const QByteArray& bytes) {
  TiffStream stream{bytes};
  TIFF* tiff = OpenTiff(&stream, "rm");
  if (!tiff) return {};
  quint32 width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  QImage image;
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
  if (width > 0 && height > 0 && qint64(width) * height <= kMaxPixels) {
    // libtiff's RGBA is R, G, B, A in memory order, premultiplied.
    image = QImage(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    // Rows of four-byte pixels have no padding, so libtiff's tightly packed raster fits the image
    // directly; the final 0 lets decoding continue past read errors.
    if (!image.isNull() &&
        !TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                   ORIENTATION_TOPLEFT, 0))
      image = QImage();
  }
  TIFFClose(tiff);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace vorlanta::imaging
