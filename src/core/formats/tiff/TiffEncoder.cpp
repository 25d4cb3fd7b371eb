#include "formats/tiff/TiffEncoder.h"

#include <QRgba64>
#include <vector>

#include "formats/tiff/TiffStream.h"
#include "picture/PixelFormat.h"
#include "picture/Resolution.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

namespace {

// Row y of image as samples of one byte (8-bit pictures) or two (deep ones), R, G, B (and A).
void Samples(const QImage& image, int y, bool alpha, uchar* out) {
  if (IsDeep(image.format())) {
    const QRgba64* in = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
    quint16* samples = reinterpret_cast<quint16*>(out);
    for (int x = 0, width = image.width(); x < width; ++x) {
      *samples++ = in[x].red();
      *samples++ = in[x].green();
      *samples++ = in[x].blue();
      if (alpha) *samples++ = in[x].alpha();
    }
    return;
  }
  const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0, width = image.width(); x < width; ++x) {
    *out++ = uchar(qRed(in[x]));
    *out++ = uchar(qGreen(in[x]));
    *out++ = uchar(qBlue(in[x]));
    if (alpha) *out++ = uchar(qAlpha(in[x]));
  }
}

}  // namespace

QByteArray EncodeTiff(const QImage& input, const QByteArray& icc, QSizeF dpi, const Stop& stop) {
  const bool alpha = HasTransparency(input);
  // A deep picture keeps its 16 bits a channel (an opaque one in RGBX64, whose alpha is dropped).
  const bool deep = IsDeep(input.format());
  const QImage image = deep    ? ToWorkingFormat(input)
                       : alpha ? input.convertToFormat(QImage::Format_ARGB32)
                               : FlattenOntoWhite(input);
  if (image.isNull()) return {};
  const int samples = alpha ? 4 : 3;
  const int sampleBytes = deep ? 2 : 1;
  TiffStream stream;
  stream.bytes.reserve(qsizetype(image.width()) * image.height() * samples * sampleBytes / 2);
  TIFF* tiff = OpenTiff(&stream, "w");
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(image.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(image.height()));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8 * sampleBytes);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Differencing first lets LZW find the runs of a photograph; without it LZW grows such files.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  const QSizeF resolution = OutputDpi(dpi);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(resolution.width()));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(resolution.height()));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (!icc.isEmpty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, quint32(icc.size()), icc.constData());
  if (alpha) {
    const quint16 extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<uchar> row(size_t(image.width()) * size_t(samples) * size_t(sampleBytes));
  bool ok = true;
  for (int y = 0; ok && y < image.height(); ++y) {
    Samples(image, y, alpha, row.data());
    ok = !stop.Asked() && TIFFWriteScanline(tiff, row.data(), quint32(y), 0) == 1;
  }
  // The directory is written last; a failure there is as fatal as one in the pixels.
  ok = ok && TIFFFlush(tiff) == 1;
  TIFFClose(tiff);
  return ok ? stream.bytes : QByteArray();
}

}  // namespace vorlanta::imaging
