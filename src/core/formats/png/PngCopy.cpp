// The stripped copy of PNG: chunks.
#include <zlib.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

// Makes an edited copy of a PNG without decoding its pixels. EditPng first builds the chunks to
// insert, then walks the file's chunks in order, asks PngDrops about each and copies the kept ones
// byte for byte, old CRC included. The result is empty unless the file is an unbroken chain of
// chunks from IHDR to IEND.
quint32 Be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk;
  const quint32 n = quint32(data.size());
  for (int shift : {24, 16, 8, 0}) chunk += char(n >> shift);
  chunk += QByteArray(type, 4) + data;
  // The CRC covers type and data but not the length, so the first four bytes are skipped.
  const uLong crc = crc32(crc32(0, nullptr, 0), CopyBytesOf(chunk) + 4, uInt(chunk.size() - 4));
  for (int shift : {24, 16, 8, 0}) chunk += char(crc >> shift);
  return chunk;
}

// A text chunk's keyword: the bytes up to its NUL.
QByteArray Keyword(const QByteArray& file, qsizetype data, qsizetype size) {
  // A keyword has at most 79 bytes, so 80 reach its NUL without copying a long text.
  const QByteArray head = file.mid(data, std::min<qsizetype>(size, 80));
  const qsizetype nul = head.indexOf('\0');
  return nul < 0 ? head : head.left(nul);
}

bool PngDrops(const QByteArray& file, qsizetype data, qsizetype size, const QByteArray& type,
              const CopyEdit& edit) {
  const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
  if (edit.all) {
    // Critical chunks (upper-case first letter) stay, and the ancillary ones that say how the
    // pixels look or move.
    static const char* const pixels[] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD", "pHYs", "hIST",
                                         "sPLT", "acTL", "fcTL", "fdAT", "cICP", "mDCv", "cLLi"};
    if (!(type[0] >= 'a' && type[0] <= 'z')) return false;
    return std::none_of(std::begin(pixels), std::end(pixels), [&](const char* t) { return type == t; });
  }
  // Old EXIF, XMP and raw profiles other than ICC go in either mode, so the chunks EditPng inserts
  // never stand beside an earlier copy.
  if (type == "eXIf") return true;
  if (!text) return false;
  const QByteArray key = Keyword(file, data, size);
  if (key == "XML:com.adobe.xmp") return true;
  if (key.startsWith("Raw profile type "))
    return key != "Raw profile type icc" && key != "Raw profile type icm";
  // Other text stays, unless its keyword names what the position takes (the edit keeping the
  // metadata is made for that).
  return NamesLocation(key);
}

QByteArray PngText(const char* key, const QByteArray& text, bool compressed) {
  // The five NULs end the keyword, say uncompressed (flag and method), and leave language and
  // translated keyword empty.
  if (!compressed) return PngChunk("iTXt", QByteArray(key) + QByteArray("\0\0\0\0\0", 5) + text);
  // qCompress puts the length before zlib's stream.
  return PngChunk("zTXt", QByteArray(key) + QByteArray("\0\0", 2) + qCompress(text).mid(4));
}

}  // namespace

QByteArray EditPng(const QByteArray& file, const CopyEdit& edit) {
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  if (!HasPrefix(file, 0, signature)) return {};
  const PhotoMeta inserted = Inserted(edit);
  QByteArray added;
  if (!inserted.exif.isEmpty()) added += PngChunk("eXIf", inserted.exif);
  if (!inserted.xmp.isEmpty()) added += PngText("XML:com.adobe.xmp", inserted.xmp, false);
  if (!inserted.iptc.isEmpty()) {
    const QByteArray profile = PngIptcProfile(inserted.iptc);
    if (!profile.isEmpty()) added += PngText("Raw profile type iptc", profile, true);
  }
  QByteArray out = file.left(8);
  out.reserve(file.size() + added.size());
  qsizetype at = 8;
  bool first = true, ended = false;
  while (!ended) {
    if (at + 12 > file.size()) return {};
    const qsizetype size = qsizetype(Be32(CopyBytesOf(file) + at));
    // Subtracting keeps the claimed size out of the sum. A 13-byte IHDR at 8 needs 25 bytes and
    // ends at 33.
    if (size > file.size() - at - 12) return {};
    const QByteArray type = file.mid(at + 4, 4);
    // Refuses both a file that starts with another chunk and a second IHDR later.
    if (first != (type == "IHDR")) return {};
    const qsizetype end = at + 12 + size;
    if (!PngDrops(file, at + 8, size, type, edit)) out.append(file.constData() + at, end - at);
    // Right after IHDR, the inserted chunks precede the palette and the pixels.
    if (first) out += added;
    first = false;
    // Whatever follows IEND is not copied.
    ended = type == "IEND";
    at = end;
  }
  return out;
}

}  // namespace vorlanta::imaging
