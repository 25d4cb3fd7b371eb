// TIFF files written by libtiff itself, so that what a test reads back was not made by our writer.
#pragma once

#include <tiffio.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <functional>

namespace vorlanta::testing {

// The picture as an 8-bit RGB TIFF, one strip row at a time; tags sets the caller's own tags (an
// orientation, an XMP packet) after the layout ones.
inline bool WriteRgbTiff(const QString& path, const QImage& image, const std::function<void(TIFF*)>& tags = {}) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (tags) tags(tiff);
  bool ok = true;
  for (int y = 0; y < rgb.height() && ok; ++y)
    ok = TIFFWriteScanline(tiff, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y)) == 1;
  TIFFClose(tiff);
  return ok;
}

}  // namespace vorlanta::testing
