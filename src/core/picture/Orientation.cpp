#include "picture/Orientation.h"

#include <zlib.h>

#include <QBuffer>
#include <QIODevice>
#include <QList>
#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace vorlanta::imaging {
namespace {

constexpr quint16 kOrientationTag = 0x0112;
// A first directory holds a few dozen entries, a JPEG header a few dozen segments, a PNG a few
// dozen chunks before its pixels: past these bounds a file is hostile, and it is shown as stored.
constexpr qint64 kMaxEntries = 4096;
constexpr int kMaxSegments = 4096;
// An EXIF block fits a JPEG segment; a text chunk holding one as a raw profile is bounded alike.
constexpr qint64 kMaxTextChunk = qint64(1) << 20;

QByteArray ReadAt(QIODevice& device, qint64 at, qint64 n) {
  if (at < 0 || n <= 0 || !device.seek(at)) return {};
  QByteArray bytes = device.read(n);
  return bytes.size() == n ? bytes : QByteArray();
}

// A TIFF structure's numbers, in the byte order its header names.
struct Order {
  bool big;
  quint16 U16(const char* p) const {
    return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
  }
  quint32 U32(const char* p) const {
    return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
  }
  quint64 U64(const char* p) const {
    return big ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
  }
};

int InRange(quint64 value) { return value >= 1 && value <= 8 ? int(value) : 1; }

}  // namespace

int ExifOrientation(QIODevice& device, qint64 at, qint64 length) {
  if (at < 0 || length <= 0) return 1;
  const qint64 end = at > device.size() - length ? device.size() : at + length;
  QByteArray head = ReadAt(device, at, std::min<qint64>(16, end - at));
  if (head.startsWith(QByteArray("Exif\0\0", 6))) {
    at += 6;
    head = ReadAt(device, at, std::min<qint64>(16, end - at));
  }
  if (head.size() < 8) return 1;
  const char* h = head.constData();
  if (!(std::memcmp(h, "II", 2) == 0 || std::memcmp(h, "MM", 2) == 0)) return 1;
  const Order order{h[0] == 'M'};
  const quint16 magic = order.U16(h + 2);
  // Classic TIFF: 32-bit offsets, 2-byte counts, 12-byte entries; BigTIFF: 64, 8 and 20.
  const bool bigTiff = magic == 43;
  if (magic != 42 && !(bigTiff && head.size() >= 16 && order.U16(h + 4) == 8 && order.U16(h + 6) == 0))
    return 1;
  const quint64 directory = bigTiff ? order.U64(h + 8) : order.U32(h + 4);
  const qint64 countBytes = bigTiff ? 8 : 2;
  const qint64 entryBytes = bigTiff ? 20 : 12;
  if (directory < quint64(bigTiff ? 16 : 8) || directory > quint64(end - at) - countBytes) return 1;
  const qint64 first = at + qint64(directory);
  const QByteArray countField = ReadAt(device, first, countBytes);
  if (countField.isEmpty()) return 1;
  const quint64 count = bigTiff ? order.U64(countField.constData()) : order.U16(countField.constData());
  const qint64 room = (end - first - countBytes) / entryBytes;
  const qint64 entries = qint64(std::min<quint64>(count, quint64(std::min(room, kMaxEntries))));
  const QByteArray table = ReadAt(device, first + countBytes, entries * entryBytes);
  for (qint64 i = 0; i < qint64(table.size()) / entryBytes; ++i) {
    const char* e = table.constData() + i * entryBytes;
    if (order.U16(e) != kOrientationTag) continue;
    const quint16 type = order.U16(e + 2);
    const quint64 values = bigTiff ? order.U64(e + 4) : order.U32(e + 4);
    const char* value = e + (bigTiff ? 12 : 8);  // one value sits in the entry, left-justified
    if (values != 1) return 1;
    if (type == 3) return InRange(order.U16(value));  // SHORT, as the standard has it
    if (type == 4) return InRange(order.U32(value));  // LONG, written by a few tools
    return 1;
  }
  return 1;
}

int JpegOrientation(QIODevice& file) {
  qint64 at = 2;  // after the start of the picture
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    const QByteArray marker = ReadAt(file, at, 4);
    if (marker.isEmpty() || quint8(marker[0]) != 0xFF) return 1;
    const quint8 code = quint8(marker[1]);
    if (code == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (code == 0xDA || code == 0xD9) return 1;            // the first scan, or the end: no EXIF before it
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    const qint64 length = qFromBigEndian<quint16>(marker.constData() + 2);
    if (length < 2) return 1;
    if (code == 0xE1 && length >= 8 && ReadAt(file, at + 4, 6) == QByteArray("Exif\0\0", 6))
      return ExifOrientation(file, at + 10, length - 8);
    at += 2 + length;
  }
  return 1;
}

namespace {

// The raw profile that older tools write into a PNG text chunk: "\nexif\n<length>\n" and the bytes in
// hexadecimal, broken into lines. Its EXIF, from "Exif\0\0" or the TIFF header on; empty when the
// text is no such profile.
QByteArray RawProfileBytes(const QByteArray& text) {
  const QList<QByteArray> lines = text.trimmed().split('\n');
  if (lines.size() < 3) return {};
  bool ok = false;
  const qint64 length = lines[1].trimmed().toLongLong(&ok);
  if (!ok || length <= 0 || length > kMaxTextChunk) return {};
  QByteArray hex;
  for (qsizetype i = 2; i < lines.size(); ++i) hex += lines[i].trimmed();
  const QByteArray bytes = QByteArray::fromHex(hex);
  return bytes.size() >= length ? bytes.left(qsizetype(length)) : QByteArray();
}

// A zlib stream inflated to at most limit bytes; empty when it is damaged or longer.
QByteArray Inflated(const QByteArray& deflated, qint64 limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  QByteArray out;
  char buffer[16384];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
  z.avail_in = uInt(deflated.size());
  int status = Z_OK;
  while (status == Z_OK && out.size() <= limit) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // cut short
  }
  inflateEnd(&z);
  return status == Z_STREAM_END && out.size() <= limit ? out : QByteArray();
}

// The text of a tEXt, zTXt or iTXt chunk whose keyword names an EXIF raw profile; empty otherwise.
QByteArray RawExifProfile(const QByteArray& type, const QByteArray& data) {
  const qsizetype nul = data.indexOf('\0');
  if (nul < 0) return {};
  const QByteArray keyword = data.left(nul);
  if (keyword != "Raw profile type exif" && keyword != "Raw profile type APP1") return {};
  const qint64 limit = 2 * kMaxTextChunk + 64;
  if (type == "tEXt") return data.mid(nul + 1);
  if (type == "zTXt")
    return data.size() > nul + 2 && data[nul + 1] == 0 ? Inflated(data.mid(nul + 2), limit) : QByteArray();
  // iTXt: a compression flag and method, then a language tag and a translated keyword, each ended by NUL.
  if (data.size() < nul + 3) return {};
  const bool compressed = data[nul + 1] != 0;
  const qsizetype language = data.indexOf('\0', nul + 3);
  const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
  if (translated < 0) return {};
  const QByteArray text = data.mid(translated + 1);
  return compressed ? Inflated(text, limit) : text;
}

int OrientationOfBlock(const QByteArray& exif) {
  QBuffer buffer;
  buffer.setData(exif);
  return buffer.open(QIODevice::ReadOnly) ? ExifOrientation(buffer, 0, exif.size()) : 1;
}

}  // namespace

bool WalkPngChunks(QIODevice& file,
                   const std::function<bool(const QByteArray& type, qint64 dataAt, qint64 length)>& visit) {
  const qint64 end = file.size();
  for (qint64 at = 8;;) {
    const QByteArray head = ReadAt(file, at, 8);
    if (head.isEmpty()) return false;
    const qint64 length = qFromBigEndian<quint32>(head.constData());
    if (length > end - at - 12) return false;
    const QByteArray type = head.mid(4);
    if (type == "IEND") return true;
    if (!visit(type, at + 8, length)) return false;
    at += 12 + length;
  }
}

int PngOrientation(QIODevice& file) {
  // The eXIf chunk belongs before the pixels, but common tools write it after them: every chunk
  // is looked at, skipping the pixels' own. Without one, older tools' raw profile in a text chunk
  // stands for it.
  int orientation = 0;
  QByteArray profile;
  WalkPngChunks(file, [&](const QByteArray& type, qint64 at, qint64 length) {
    if (type == "eXIf") {
      orientation = ExifOrientation(file, at, length);
      return false;
    }
    if (profile.isEmpty() && length <= 2 * kMaxTextChunk + 64 &&
        (type == "tEXt" || type == "zTXt" || type == "iTXt"))
      profile = RawProfileBytes(RawExifProfile(type, ReadAt(file, at, length)));
    return true;
  });
  if (orientation != 0) return orientation;
  return profile.isEmpty() ? 1 : OrientationOfBlock(profile);
}

int TiffOrientation(QIODevice& file) { return ExifOrientation(file, 0, file.size()); }

QSize SeenSize(QSize stored, int orientation) {
  return SwapsSides(orientation) ? stored.transposed() : stored;
}
QSizeF SeenSize(QSizeF stored, int orientation) {
  return SwapsSides(orientation) ? stored.transposed() : stored;
}

QRectF SeenRect(const QRectF& r, QSizeF box, int orientation) {
  const qreal w = box.width(), h = box.height();
  const QSizeF turned = r.size().transposed();
  switch (orientation) {
    case 2:
      return QRectF(QPointF(w - r.right(), r.top()), r.size());
    case 3:
      return QRectF(QPointF(w - r.right(), h - r.bottom()), r.size());
    case 4:
      return QRectF(QPointF(r.left(), h - r.bottom()), r.size());
    case 5:
      return QRectF(QPointF(r.top(), r.left()), turned);
    case 6:
      return QRectF(QPointF(h - r.bottom(), r.left()), turned);
    case 7:
      return QRectF(QPointF(h - r.bottom(), w - r.right()), turned);
    case 8:
      return QRectF(QPointF(r.top(), w - r.right()), turned);
    default:
      return r;
  }
}

QRectF StoredRect(const QRectF& seen, QSizeF storedBox, int orientation) {
  // The turn back is the opposite quarter turn; mirrors and half turns undo themselves.
  const int back = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
  return SeenRect(seen, SeenSize(storedBox, orientation), back);
}

QRect StoredRect(const QRect& seen, QSize storedBox, int orientation) {
  return StoredRect(QRectF(seen), QSizeF(storedBox), orientation).toRect();
}

QImage Oriented(QImage stored, int orientation) {
  const auto quarter = [&stored](qreal degrees) { return stored.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2:
      return std::move(stored).mirrored(true, false);
    case 3:
      return std::move(stored).mirrored(true, true);
    case 4:
      return std::move(stored).mirrored(false, true);
    case 5:
      return quarter(90).mirrored(true, false);
    case 6:
      return quarter(90);
    case 7:
      return quarter(90).mirrored(false, true);
    case 8:
      return quarter(270);
    default:
      return stored;
  }
}

}  // namespace vorlanta::imaging
