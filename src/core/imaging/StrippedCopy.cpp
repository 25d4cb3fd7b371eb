#include "imaging/StrippedCopy.h"

#include <webp/mux.h>
#include <zlib.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "formats/heif/HeifBoxes.h"
#include "formats/jpeg/JpegMetadata.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

const uchar* U(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

bool HasPrefix(const QByteArray& b, qsizetype at, const char* prefix) {
  const qsizetype n = qsizetype(std::strlen(prefix));
  return at + n <= b.size() && std::memcmp(b.constData() + at, prefix, size_t(n)) == 0;
}

// The metadata that an edit puts in place of the file's: the orientation alone, or the fitted parts.
PhotoMeta Inserted(const CopyEdit& edit) {
  if (!edit.all) return edit.carried;
  PhotoMeta meta;
  if (edit.orientation != 1) meta.exif = ExifWithOrientation({}, edit.orientation);
  return meta;
}

// --- JPEG: segments before and between the scans, the scans as they are, nothing after the end.

struct Piece {
  qsizetype from, to;
};

bool JpegDrops(const QByteArray& file, qsizetype markerAt, int code, const CopyEdit& edit) {
  const qsizetype data = markerAt + 4;
  if (code == 0xE0 || code == 0xEE) return false;  // JFIF, Adobe: how the pixels are coded
  if (edit.all) return (code >= 0xE1 && code <= 0xEF) || code == 0xFE;
  // APP1 holds EXIF and XMP, APP13 IPTC: they are replaced. A multi-picture index goes with the
  // pictures after the end, which carry EXIF of their own.
  return code == 0xE1 || code == 0xED || (code == 0xE2 && HasPrefix(file, data, "MPF"));
}

// A JFIF header stating the resolution, for a file that has none, where adding one cannot change
// how the pixels are read: a JFIF file is YCbCr (or grey), so not one with an Adobe segment (which
// names its colours) or whose components are named R, G, B.
QByteArray JfifFor(QSizeF dpi, bool named, const QByteArray& components) {
  if (named || (components.size() != 1 && components.size() != 3) || components == "RGB" || dpi.isEmpty())
    return {};
  const int x = qRound(dpi.width()), y = qRound(dpi.height());
  if (x < 1 || y < 1 || x > 0xFFFF || y > 0xFFFF) return {};
  QByteArray data("JFIF\0\x01\x01\x01", 8);
  for (int v : {x, y}) data += char(v >> 8), data += char(v & 0xFF);
  return data + QByteArray(2, '\0');  // no thumbnail
}

QByteArray EditJpeg(const QByteArray& file, const CopyEdit& edit) {
  const uchar* d = U(file);
  const qsizetype n = file.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return {};
  std::vector<Piece> kept;
  qsizetype at = 2;
  bool ended = false;
  bool named = false;     // a JFIF or Adobe segment says how the colours are coded
  QByteArray components;  // the frame's component ids
  while (!ended) {
    if (at + 1 >= n || d[at] != 0xFF) return {};
    qsizetype m = at;
    while (m < n && d[m] == 0xFF) ++m;  // fill bytes
    if (m >= n) return {};
    const int code = d[m];
    const qsizetype markerAt = m - 1;
    if (code == 0xD9) {
      kept.push_back({markerAt, m + 1});
      ended = true;
      continue;
    }
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
      kept.push_back({markerAt, m + 1});
      at = m + 1;
      continue;
    }
    if (m + 2 >= n) return {};
    const qsizetype length = qsizetype(d[m + 1]) << 8 | d[m + 2];
    const qsizetype end = m + 1 + length;
    if (length < 2 || end > n) return {};
    if (code == 0xDA) {
      // The coded data runs to the next marker that is neither a restart nor a stuffed byte.
      qsizetype s = end;
      while (s + 1 < n &&
             !(d[s] == 0xFF && d[s + 1] != 0 && d[s + 1] != 0xFF && (d[s + 1] < 0xD0 || d[s + 1] > 0xD7)))
        ++s;
      if (s + 1 >= n) return {};
      kept.push_back({markerAt, s});
      at = s;
      continue;
    }
    named |= code == 0xEE || (code == 0xE0 && HasPrefix(file, m + 3, "JFIF"));
    const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (frame && components.isEmpty() && length >= 8) {
      const int count = d[m + 8];
      for (int i = 0; i < count && m + 9 + 3 * i < end; ++i) components += char(d[m + 9 + 3 * i]);
    }
    if (!JpegDrops(file, markerAt, code, edit)) kept.push_back({markerAt, end});
    at = end;
  }
  QByteArray out;
  out.reserve(n);
  out.append(file.constData(), 2);
  const auto append = [&](const Piece& p) { out.append(file.constData() + p.from, p.to - p.from); };
  // The new segments follow a JFIF header, which must come first.
  if (const QByteArray jfif = edit.all ? JfifFor(edit.dpi, named, components) : QByteArray(); !jfif.isEmpty())
    out += QByteArray("\xFF\xE0\x00", 3) + char(jfif.size() + 2) + jfif;
  const size_t first = !kept.empty() && d[kept[0].from + 1] == 0xE0 ? 1 : 0;
  if (first == 1) append(kept[0]);
  for (const JpegMarker& marker : JpegMetadataMarkers(Inserted(edit))) {
    const int length = int(marker.data.size()) + 2;
    out += char(0xFF);
    out += char(marker.code);
    out += char(length >> 8);
    out += char(length & 0xFF);
    out += marker.data;
  }
  for (size_t i = first; i < kept.size(); ++i) append(kept[i]);
  return out;
}

// --- PNG: chunks.

quint32 Be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk;
  const quint32 n = quint32(data.size());
  for (int shift : {24, 16, 8, 0}) chunk += char(n >> shift);
  chunk += QByteArray(type, 4) + data;
  const uLong crc = crc32(crc32(0, nullptr, 0), U(chunk) + 4, uInt(chunk.size() - 4));
  for (int shift : {24, 16, 8, 0}) chunk += char(crc >> shift);
  return chunk;
}

// A text chunk's keyword: the bytes up to its NUL.
QByteArray Keyword(const QByteArray& file, qsizetype data, qsizetype size) {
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
  if (!compressed) return PngChunk("iTXt", QByteArray(key) + QByteArray("\0\0\0\0\0", 5) + text);
  // qCompress puts the length before zlib's stream.
  return PngChunk("zTXt", QByteArray(key) + QByteArray("\0\0", 2) + qCompress(text).mid(4));
}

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
    const qsizetype size = qsizetype(Be32(U(file) + at));
    if (size > file.size() - at - 12) return {};
    const QByteArray type = file.mid(at + 4, 4);
    if (first != (type == "IHDR")) return {};
    const qsizetype end = at + 12 + size;
    if (!PngDrops(file, at + 8, size, type, edit)) out.append(file.constData() + at, end - at);
    if (first) out += added;
    first = false;
    ended = type == "IEND";
    at = end;
  }
  return out;
}

// --- GIF: extension blocks.

QByteArray EditGif(const QByteArray& file, const CopyEdit& edit) {
  const uchar* d = U(file);
  const qsizetype n = file.size();
  if (n < 13 || !(HasPrefix(file, 0, "GIF87a") || HasPrefix(file, 0, "GIF89a"))) return {};
  qsizetype at = 13;
  if (d[10] & 0x80) at += 3 * (qsizetype(1) << ((d[10] & 7) + 1));
  QByteArray out = file.left(at);
  // The data sub-blocks from at: their end, or -1 past the file.
  const auto blocksEnd = [&](qsizetype s) -> qsizetype {
    while (s < n && d[s] != 0) s += 1 + d[s];
    return s < n ? s + 1 : -1;
  };
  while (true) {
    if (at >= n) return {};
    const uchar kind = d[at];
    if (kind == 0x3B) {
      out += char(0x3B);
      return out;
    }
    qsizetype end = -1;
    bool drop = false;
    if (kind == 0x21 && at + 2 < n) {
      const uchar label = d[at + 1];
      end = blocksEnd(at + 2);
      if (label == 0xFE) drop = edit.all;  // a comment
      if (label == 0xFF) {
        // Application blocks carry XMP and profiles; the animation's loop count stays.
        const bool loop = HasPrefix(file, at + 3, "NETSCAPE2.0") || HasPrefix(file, at + 3, "ANIMEXTS1.0");
        drop = edit.all ? !loop : HasPrefix(file, at + 3, "XMP DataXMP");
      }
    } else if (kind == 0x2C && at + 10 <= n) {
      qsizetype s = at + 10;
      if (d[at + 9] & 0x80) s += 3 * (qsizetype(1) << ((d[at + 9] & 7) + 1));
      end = s < n ? blocksEnd(s + 1) : -1;
    }
    if (end < 0) return {};
    if (!drop) out.append(file.constData() + at, end - at);
    at = end;
  }
}

// --- HEIF and AVIF: the metadata items, overwritten where they lie (their length stays, so no
// offset of the container moves).

// An XMP packet without the white space that writers leave for later edits.
QByteArray Unpadded(const QByteArray& xmp) {
  const qsizetype end = xmp.lastIndexOf("</x:xmpmeta>");
  const qsizetype trailer = end < 0 ? -1 : xmp.indexOf("<?xpacket end", end);
  return trailer < 0 ? xmp : xmp.left(end + 12) + '\n' + xmp.mid(trailer);
}

QByteArray EditHeif(const QByteArray& file, const CopyEdit& edit) {
  const std::optional<std::vector<HeifItemBytes>> items = HeifMetadataItems(file);
  if (!items) return {};
  QByteArray out = file;
  for (const HeifItemBytes& item : *items) {
    const QByteArray data = file.mid(item.from, item.to - item.from);
    QByteArray kept;
    if (item.type == "colr") {
      // A profile's property becomes a free box: the indices of the others stay.
      if (edit.all)
        out.replace(item.from - 4, item.to - item.from + 4, "free" + QByteArray(data.size(), '\0'));
      continue;
    }
    if (item.type == "Exif") {
      // The TIFF header's offset, then the block.
      if (data.size() < 4) return {};
      const qsizetype at = 4 + qsizetype(qFromBigEndian<quint32>(data.constData()));
      if (at > data.size()) return {};
      // Fitted where it stands, the block only shrinks.
      const QByteArray exif =
          edit.all ? QByteArray() : FitExif(data.mid(at), {edit.stored, 0, true, QSizeF()});
      // An empty block still has its header and an empty directory, as readers expect one.
      kept = data.left(at) + (exif.isEmpty() ? QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14) : exif);
    } else if (data.startsWith("<?xpacket") || data.startsWith("<x:xmpmeta")) {
      kept = edit.all || edit.carried.xmp.isEmpty() ? QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>")
                                                    : Unpadded(edit.carried.xmp);
    } else {
      continue;  // another MIME type: no metadata of ours
    }
    if (kept.size() > data.size()) return {};
    // XMP is padded with white space, the EXIF with nothing.
    kept += QByteArray(data.size() - kept.size(), item.type == "Exif" ? '\0' : ' ');
    out.replace(item.from, kept.size(), kept);
  }
  return out;
}

// --- BMP: a version 5 header's embedded profile, the type's only metadata.

QByteArray EditBmp(const QByteArray& file, const CopyEdit& edit) {
  constexpr qsizetype kHeader = 14, kV5 = 124;
  constexpr quint32 kEmbedded = 0x4D424544, kSrgb = 0x73524742;  // 'MBED', 'sRGB'
  if (!edit.all || file.size() < kHeader + kV5 ||
      qFromLittleEndian<quint32>(file.constData() + kHeader) < kV5 ||
      qFromLittleEndian<quint32>(file.constData() + kHeader + 56) != kEmbedded)
    return file;
  QByteArray out = file;
  const quint64 at = quint64(kHeader) + qFromLittleEndian<quint32>(file.constData() + kHeader + 112);
  const quint64 size = qFromLittleEndian<quint32>(file.constData() + kHeader + 116);
  if (at <= quint64(file.size()) && size <= quint64(file.size()) - at)
    std::memset(out.data() + at, 0, size_t(size));
  qToLittleEndian(kSrgb, out.data() + kHeader + 56);
  qToLittleEndian(quint32(0), out.data() + kHeader + 112);
  qToLittleEndian(quint32(0), out.data() + kHeader + 116);
  return out;
}

// --- WebP: libwebpmux's chunks.

QByteArray EditWebp(const QByteArray& file, const CopyEdit& edit) {
  const WebPData data{U(file), size_t(file.size())};
  WebPMux* mux = WebPMuxCreate(&data, 0);
  if (!mux) return {};
  PhotoMeta inserted = Inserted(edit);
  inserted.xmp = XmpWithIptc(inserted);
  WebPMuxDeleteChunk(mux, "EXIF");
  WebPMuxDeleteChunk(mux, "XMP ");
  if (edit.all) WebPMuxDeleteChunk(mux, "ICCP");
  bool ok = true;
  for (const auto& [id, part] : {std::pair{"EXIF", &inserted.exif}, std::pair{"XMP ", &inserted.xmp}}) {
    const WebPData chunk{U(*part), size_t(part->size())};
    if (!part->isEmpty()) ok &= WebPMuxSetChunk(mux, id, &chunk, 1) == WEBP_MUX_OK;
  }
  WebPData assembled;
  WebPDataInit(&assembled);
  ok &= WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  const QByteArray out =
      ok ? QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size))
         : QByteArray();
  WebPDataClear(&assembled);
  return out;
}

}  // namespace

QByteArray EditedCopy(const QByteArray& file, Format kind, const CopyEdit& edit) {
  switch (kind) {
    case Format::Jpeg:
      return EditJpeg(file, edit);
    case Format::Png:
      return EditPng(file, edit);
    case Format::Gif:
      return EditGif(file, edit);
    case Format::Webp:
      return EditWebp(file, edit);
    case Format::Tiff:
      return EditedTiff(file, edit);
    case Format::Avif:
    case Format::Heic:
      return EditHeif(file, edit);
    case Format::Bmp:
      return EditBmp(file, edit);
    default:
      return {};
  }
}

}  // namespace vorlanta::imaging
