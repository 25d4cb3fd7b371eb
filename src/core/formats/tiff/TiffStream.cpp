/*
 * Lets libtiff work on a byte array or on a QIODevice through callbacks, and checks a finished
 * file by reading it back. The handle passed to each callback is the stream or device given at
 * opening, so the position lives there and not in libtiff. Both openers first install silent
 * handlers, which hold for the whole process. The read-back check opens with handlers of its own,
 * so it can count errors that the silent ones would drop.
 */
#include "formats/tiff/TiffStream.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vorlanta::imaging {
namespace {

// Copies at most what is left after the position: with 100 bytes and the position at 90, a request
// for 20 gives 10. At or past the end it gives 0.
tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<TiffStream*>(h);
  const toff_t size = toff_t(s->bytes.size());
  const tmsize_t count = s->at >= size ? 0 : tmsize_t(std::min<toff_t>(toff_t(n), size - s->at));
  if (count > 0) std::memcpy(buf, s->bytes.constData() + s->at, size_t(count));
  s->at += toff_t(count);
  return count;
}

tmsize_t Write(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<TiffStream*>(h);
  // The array grows only when the write passes its end, so going back to patch an earlier offset
  // overwrites in place. The cap keeps the file below 2 GiB.
  const toff_t end = s->at + toff_t(n);
  if (n < 0 || end > toff_t(0x7fffffff)) return -1;
  if (end > toff_t(s->bytes.size())) s->bytes.resize(qsizetype(end));
  std::memcpy(s->bytes.data() + s->at, buf, size_t(n));
  s->at = end;
  return n;
}

toff_t Seek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffStream*>(h);
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? toff_t(s->bytes.size()) : 0;
  // The offset is unsigned, so a backward move arrives as a huge number and the sum wraps round to
  // the right position.
  s->at = base + off;
  return s->at;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return toff_t(static_cast<TiffStream*>(h)->bytes.size()); }
int Map(thandle_t h, void** base, toff_t* size) {
  auto* s = static_cast<TiffStream*>(h);
  // Returning 0 makes libtiff fetch the data through Read instead.
  if (!s->mapped || s->bytes.isEmpty()) return 0;
  *base = const_cast<char*>(s->bytes.constData());
  *size = toff_t(s->bytes.size());
  return 1;
}
// Nothing to release: the mapped memory belongs to the stream's byte array.
void Unmap(thandle_t, void*, toff_t) {}

tmsize_t ReadDevice(thandle_t h, void* buf, tmsize_t n) {
  return tmsize_t(static_cast<QIODevice*>(h)->read(static_cast<char*>(buf), qint64(n)));
}
tmsize_t WriteDevice(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekDevice(thandle_t h, toff_t off, int whence) {
  auto* device = static_cast<QIODevice*>(h);
  const qint64 base = whence == SEEK_CUR ? device->pos() : whence == SEEK_END ? device->size() : 0;
  // The signed conversion turns a wrapped offset back into a negative step, and a target before
  // the start is refused.
  const qint64 to = base + qint64(off);
  return to >= 0 && device->seek(to) ? toff_t(to) : toff_t(-1);
}
toff_t SizeDevice(thandle_t h) { return toff_t(static_cast<QIODevice*>(h)->size()); }
int MapNone(thandle_t, void**, toff_t*) { return 0; }

void QuietHandler(const char*, const char*, va_list) {}

int CountError(TIFF*, void* errors, const char*, const char*, va_list) {
  ++*static_cast<int*>(errors);
  // A nonzero result tells libtiff that the message is handled, so the process-wide handler is not
  // called as well.
  return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reports to standard error until told otherwise, also while Qt's own TIFF reader (the
// fallback) uses it: quiet from the start, for every user of the library in the process.
const bool kQuiet = [] {
  TIFFSetWarningHandler(QuietHandler);
  TIFFSetErrorHandler(QuietHandler);
  return true;
}();

}  // namespace

TIFF* OpenTiff(TiffStream* stream, const char* mode) {
  TIFFSetWarningHandler(QuietHandler);
  TIFFSetErrorHandler(QuietHandler);
  return TIFFClientOpen("memory", mode, stream, Read, Write, Seek, Close, Size, Map, Unmap);
}

TIFF* OpenTiffDevice(QIODevice* device) {
  TIFFSetWarningHandler(QuietHandler);
  TIFFSetErrorHandler(QuietHandler);
  return TIFFClientOpen("device", "rm", device, ReadDevice, WriteDevice, SeekDevice, Close, SizeDevice,
                        MapNone, Unmap);
}

bool TiffReadsBack(const QByteArray& tiff) {
  TiffStream stream{tiff};
  int errors = 0;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, CountError, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
  TIFF* file = TIFFClientOpenExt("memory", "r", &stream, Read, Write, Seek, Close, Size, Map, Unmap, options);
  TIFFOpenOptionsFree(options);
  if (!file) return false;
  const bool tiled = TIFFIsTiled(file);
  const tmsize_t size = tiled ? TIFFTileSize(file) : TIFFStripSize(file);
  const quint32 pieces = tiled ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file);
  bool ok = size > 0 && pieces > 0;
  // One buffer of the full strip or tile size serves every piece in turn.
  std::vector<uchar> buffer(ok ? size_t(size) : 0);
  for (quint32 i = 0; ok && i < pieces; ++i)
    ok = (tiled ? TIFFReadEncodedTile(file, i, buffer.data(), size)
                : TIFFReadEncodedStrip(file, i, buffer.data(), size)) >= 0;
  // Read after the pixels, because reading the EXIF directory replaces the handle's current
  // directory.
  toff_t exif = 0;
  if (ok && TIFFGetField(file, TIFFTAG_EXIFIFD, &exif)) ok = TIFFReadEXIFDirectory(file, exif) == 1;
  TIFFClose(file);
  // A call can succeed and still report an error, so the count must be zero too.
  return ok && errors == 0;
}

}  // namespace vorlanta::imaging
