#include "imaging/TiffAlpha.h"

#include <tiffio.h>

#include <cstring>

#include "imaging/Imaging.h"

namespace vorlanta::imaging {
namespace {

// libtiff reads the bytes in memory through these callbacks.
struct Stream {
  const QByteArray* bytes;
  toff_t at = 0;
};

tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  const toff_t size = toff_t(s->bytes->size());
  const tmsize_t count = s->at >= size ? 0 : tmsize_t(qMin<toff_t>(toff_t(n), size - s->at));
  if (count > 0) std::memcpy(buf, s->bytes->constData() + s->at, size_t(count));
  s->at += toff_t(count);
  return count;
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
toff_t Seek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Stream*>(h);
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? toff_t(s->bytes->size()) : 0;
  s->at = base + off;
  return s->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return toff_t(static_cast<Stream*>(h)->bytes->size()); }
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// Warnings and errors reach the caller as a failed read; they are not for the terminal.
void QuietHandler(const char*, const char*, va_list) {}

TIFF* Open(Stream* stream) {
  TIFFSetWarningHandler(QuietHandler);
  TIFFSetErrorHandler(QuietHandler);
  return TIFFClientOpen("memory", "rm", stream, Read, Write, Seek, Close, Size, Map, Unmap);
}

}  // namespace

bool IsGreyWithAlphaTiff(const QByteArray& bytes) {
  Stream stream{&bytes};
  TIFF* tiff = Open(&stream);
  if (!tiff) return false;
  quint16 photometric = 0, samples = 1, extraCount = 0;
  quint16* extra = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const bool alpha = extraCount == 1 && extra &&
                     (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  TIFFClose(tiff);
  return grey && samples == 2 && alpha;
}

QImage DecodeTiffRgba(const QByteArray& bytes) {
  Stream stream{&bytes};
  TIFF* tiff = Open(&stream);
  if (!tiff) return {};
  quint32 width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  QImage image;
  if (width > 0 && height > 0 && qint64(width) * height <= kMaxPixels) {
    // libtiff's RGBA is R, G, B, A in memory order, premultiplied.
    image = QImage(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (!image.isNull() && !TIFFReadRGBAImageOriented(tiff, width, height,
                                                      reinterpret_cast<uint32_t*>(image.bits()),
                                                      ORIENTATION_TOPLEFT, 0))
      image = QImage();
  }
  TIFFClose(tiff);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace vorlanta::imaging
