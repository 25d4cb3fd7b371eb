#include "formats/gif/GifHeader.h"

#include <QtEndian>

namespace vorlanta::imaging {
namespace {

constexpr qint64 kHeaderBytes = 13;  // signature, logical screen descriptor
constexpr qint64 kDescriptorBytes = 10;

int Le16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

int GifTableBytes(quint8 flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; }

qint64 SkipGifSubBlocks(const QByteArray& b, qint64 at) {
  while (at >= 0 && at < b.size()) {
    const quint8 n = quint8(b[at]);
    if (n == 0) return at + 1;
    at += 1 + n;
  }
  return -1;
}

qint64 FirstGifFrame(const QByteArray& b) {
  if (b.size() < kHeaderBytes) return -1;
  qint64 at = kHeaderBytes + GifTableBytes(quint8(b[10]));
  while (at >= 0 && at < b.size()) {
    const quint8 block = quint8(b[at]);
    if (block == 0x2C) return at + kDescriptorBytes <= b.size() ? at : -1;
    if (block != 0x21) return -1;  // the trailer or garbage before any frame
    at = SkipGifSubBlocks(b, at + 2);
  }
  return -1;
}

QSize GifSize(const QByteArray& b) {
  const qint64 frame = FirstGifFrame(b);
  if (frame < 0) return {0, 0};
  int width = Le16(b, 6), height = Le16(b, 8);
  // A screen of 0 is common from some writers; the decoder then sizes the picture by the frame.
  if (width == 0) width = Le16(b, frame + 1) + Le16(b, frame + 5);
  if (height == 0) height = Le16(b, frame + 3) + Le16(b, frame + 7);
  return {width, height};
}

}  // namespace vorlanta::imaging
