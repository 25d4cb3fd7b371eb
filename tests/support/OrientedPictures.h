// Pictures stored turned, with the EXIF orientation that shows them upright: what phones and
// cameras write. The stored pixels are made here from the definition of each orientation, not
// by the imaging layer's own turn.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

namespace vorlanta::testing {

// A ramp that tells every place apart: red grows to the right, green downwards.
inline QImage SeenRamp(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 60));
  }
  return image;
}

// Where a viewer shows the stored pixel (x, y) of a stored picture w x h under the orientation:
// row 0 and column 0 of the stored picture are, in order, the seen top and left (1), top and
// right (2), bottom and right (3), bottom and left (4), left and top (5), right and top (6),
// right and bottom (7), left and bottom (8).
inline QPoint SeenPoint(int x, int y, int w, int h, int orientation) {
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {h - 1 - y, x};
    case 7:
      return {h - 1 - y, w - 1 - x};
    case 8:
      return {y, w - 1 - x};
    default:
      return {x, y};
  }
}

// The stored pixels whose turn by the orientation shows seen.
inline QImage StoredFor(const QImage& seen, int orientation) {
  const QSize size = orientation >= 5 ? seen.size().transposed() : seen.size();
  QImage stored(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x)
      stored.setPixel(x, y, seen.pixel(SeenPoint(x, y, size.width(), size.height(), orientation)));
  }
  return stored;
}

// A TIFF structure holding only the orientation, in either byte order: what an EXIF block holds
// after its "Exif\0\0".
inline QByteArray OrientationBlock(int orientation, bool bigEndian = false) {
  QByteArray b(26, '\0');
  char* p = b.data();
  const auto u16 = [&](int at, quint16 v) {
    bigEndian ? qToBigEndian(v, p + at) : qToLittleEndian(v, p + at);
  };
  const auto u32 = [&](int at, quint32 v) {
    bigEndian ? qToBigEndian(v, p + at) : qToLittleEndian(v, p + at);
  };
  p[0] = p[1] = bigEndian ? 'M' : 'I';
  u16(2, 42);
  u32(4, 8);        // the first directory
  u16(8, 1);        // one entry
  u16(10, 0x0112);  // orientation
  u16(12, 3);       // SHORT
  u32(14, 1);       // one value, in the entry
  u16(18, quint16(orientation));
  return b;  // next directory: 0
}

// A JPEG file with an APP1 "Exif" segment right after its start.
inline QByteArray WithExifSegment(const QByteArray& jpeg, const QByteArray& block) {
  QByteArray segment("\xFF\xE1\0\0Exif\0\0", 10);
  segment += block;
  qToBigEndian(quint16(segment.size() - 2), segment.data() + 2);
  return jpeg.left(2) + segment + jpeg.mid(2);
}

inline quint32 PngCrc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG chunk of that type and data, with its length and CRC.
inline QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian(quint32(data.size()), chunk.data());
  const QByteArray body = type + data;
  QByteArray crc(4, '\0');
  qToBigEndian(PngCrc(body), crc.data());
  return chunk + body + crc;
}

// A PNG file with the chunk right after its header chunk, or (atEnd) right before IEND.
inline QByteArray WithPngChunk(const QByteArray& png, const QByteArray& chunk, bool atEnd = false) {
  constexpr int kAfterHeader = 8 + 25;  // the signature, then IHDR
  const qsizetype at = atEnd ? png.lastIndexOf("IEND") - 4 : kAfterHeader;
  return png.left(at) + chunk + png.mid(at);
}

// A PNG file with an eXIf chunk right after its header chunk.
inline QByteArray WithExifChunk(const QByteArray& png, const QByteArray& block) {
  return WithPngChunk(png, PngChunk("eXIf", block));
}

// The EXIF block as older tools' raw profile text: its name, its length, then hexadecimal lines.
inline QByteArray RawExifProfile(const QByteArray& block) {
  const QByteArray bytes = QByteArray("Exif\0\0", 6) + block;
  QByteArray text = "\nexif\n" + QByteArray::number(bytes.size()).rightJustified(8, ' ') + '\n';
  const QByteArray hex = bytes.toHex();
  for (qsizetype at = 0; at < hex.size(); at += 72) text += hex.mid(at, 72) + '\n';
  return text;
}

inline QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

// The seen picture stored turned, as a JPEG (nearly lossless) or a PNG with the orientation.
inline QByteArray OrientedJpeg(const QImage& seen, int orientation) {
  return WithExifSegment(Encoded(StoredFor(seen, orientation), "jpg", 100),
                         OrientationBlock(orientation, orientation % 2));
}
inline QByteArray OrientedPng(const QImage& seen, int orientation) {
  return WithExifChunk(Encoded(StoredFor(seen, orientation), "png"),
                       OrientationBlock(orientation, orientation % 2));
}

}  // namespace vorlanta::testing
