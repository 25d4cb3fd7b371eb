/*
 * Lets libtiff work on a byte array in memory instead of a file. OpenTiff hands it the stream as
 * its handle, and the callbacks share that stream's bytes and position.
 */
#include "imaging/TiffStream.h"

#include <algorithm>
#include <cstring>

namespace vorlanta::imaging {
namespace {

tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<TiffStream*>(h);
  const toff_t size = toff_t(s->bytes.size());
  // Cut short at the end: with 100 bytes and position 90, asking for 20 gives 10.
  const tmsize_t count = s->at >= size ? 0 : tmsize_t(std::min<toff_t>(toff_t(n), size - s->at));
  if (count > 0) std::memcpy(buf, s->bytes.constData() + s->at, size_t(count));
  s->at += toff_t(count);
  return count;
}

tmsize_t Write(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<TiffStream*>(h);
  const toff_t end = s->at + toff_t(n);
  // A refused write leaves both bytes and position as they were.
  if (n < 0 || end > toff_t(0x7fffffff)) return -1;
  if (end > toff_t(s->bytes.size())) s->bytes.resize(qsizetype(end));
  std::memcpy(s->bytes.data() + s->at, buf, size_t(n));
  s->at = end;
  return n;
}

toff_t Seek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffStream*>(h);
  // A negative offset arrives as a huge unsigned value and wraps back: -8 from the end of 100
  // gives 92.
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? toff_t(s->bytes.size()) : 0;
  s->at = base + off;
  return s->at;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return toff_t(static_cast<TiffStream*>(h)->bytes.size()); }
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

void QuietHandler(const char*, const char*, va_list) {}

}  // namespace

TIFF* OpenTiff(TiffStream* stream, const char* mode) {
  // libtiff's handlers are process-wide, so this silences its messages beyond this stream.
  TIFFSetWarningHandler(QuietHandler);
  TIFFSetErrorHandler(QuietHandler);
  return TIFFClientOpen("memory", mode, stream, Read, Write, Seek, Close, Size, Map, Unmap);
}

}  // namespace vorlanta::imaging
