// The stripped copy of GIF: extension blocks.
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
QByteArray EditGif(const QByteArray& file, const CopyEdit& edit) {
  const uchar* d = CopyBytesOf(file);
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

}  // namespace vorlanta::imaging
