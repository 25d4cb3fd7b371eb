#include "formats/Completeness.h"

#include <QtEndian>

#include "formats/gif/GifHeader.h"

namespace vorlanta::imaging {
namespace {

template <typename T>
T Le(const QByteArray& b, qint64 at) {
  return qFromLittleEndian<T>(b.constData() + at);
}

bool WholeBmp(const QByteArray& b) {
  if (b.size() < 26) return false;
  const quint32 offset = Le<quint32>(b, 10);
  const quint32 infoSize = Le<quint32>(b, 14);
  qint64 width, height;
  quint32 bits, compression = 0;
  if (infoSize == 12) {  // the old OS/2 header
    width = Le<quint16>(b, 18);
    height = Le<quint16>(b, 20);
    bits = Le<quint16>(b, 24);
  } else {
    if (b.size() < 34) return false;
    width = Le<qint32>(b, 18);
    height = Le<qint32>(b, 22);
    bits = Le<quint16>(b, 28);
    compression = Le<quint32>(b, 30);
  }
  // Run-length coded pictures have no fixed size; their decoder stops at their end marker.
  const bool plain = compression == 0 || compression == 3 || compression == 6;
  if (!plain) return true;
  const qint64 stride = ((qAbs(width) * bits + 31) / 32) * 4;
  return qint64(b.size()) >= qint64(offset) + stride * qAbs(height);
}

// Walks the blocks up to the end of the first frame's data.
bool WholeGif(const QByteArray& b) {
  qint64 at = FirstGifFrame(b);
  if (at < 0 || at + 10 >= b.size()) return false;
  at += 10 + GifTableBytes(quint8(b[at + 9])) + 1;  // descriptor, local table, LZW code size
  return SkipGifSubBlocks(b, at) > 0;
}

}  // namespace

bool HoldsWholePicture(const QByteArray& bytes, Format kind) {
  switch (kind) {
    case Format::Bmp:
      return WholeBmp(bytes);
    case Format::Gif:
      return WholeGif(bytes);
    default:
      return true;
  }
}

}  // namespace vorlanta::imaging
