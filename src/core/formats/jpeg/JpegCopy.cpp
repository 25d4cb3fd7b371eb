// The stripped copy of JPEG: segments before and between the scans, the scans as they are, nothing after the
// end.
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "formats/jpeg/JpegMetadata.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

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

}  // namespace

QByteArray EditJpeg(const QByteArray& file, const CopyEdit& edit) {
  const uchar* d = CopyBytesOf(file);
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

}  // namespace vorlanta::imaging
