// TIFF files written by libtiff itself, so that what a test reads back was not made by our writer.
#pragma once

#include <tiffio.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace vorlanta::testing {

// The picture as an 8-bit RGB TIFF, one strip row at a time; tags sets the caller's own tags (an
// orientation, an XMP packet) after the layout ones.
inline bool WriteRgbTiff(const QString& path, const QImage& image,
                         const std::function<void(TIFF*)>& tags = {}) {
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

namespace detail {
inline int CountErrorR(TIFF*, void* errors, const char*, const char*, va_list) {
  ++*static_cast<int*>(errors);
  return 1;
}
}  // namespace detail

// Whether libtiff reads the file without an error: every directory, the EXIF directory where the
// first points to one, and every strip or tile of the first picture.
inline bool TiffReadsBack(const QString& path) {
  int errors = 0;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, detail::CountErrorR, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(
      options, [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
  TIFF* tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "r", options);
  TIFFOpenOptionsFree(options);
  if (!tiff) return false;
  bool ok = true;
  const tmsize_t size = TIFFIsTiled(tiff) ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
  std::vector<unsigned char> buffer(size_t(size > 0 ? size : 1));
  const uint32_t pieces = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (uint32_t i = 0; ok && i < pieces; ++i)
    ok = (TIFFIsTiled(tiff) ? TIFFReadEncodedTile(tiff, i, buffer.data(), size)
                            : TIFFReadEncodedStrip(tiff, i, buffer.data(), size)) >= 0;
  toff_t exif = 0;
  if (ok && TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exif)) ok = TIFFReadEXIFDirectory(tiff, exif) == 1;
  TIFFClose(tiff);
  return ok && errors == 0 && pieces > 0;
}

}  // namespace vorlanta::testing
