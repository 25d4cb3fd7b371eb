// The stripped copy of HEIF and AVIF: the metadata items, overwritten where they lie (their length stays, so
// no offset of the container moves).
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "formats/heif/HeifBoxes.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

// An XMP packet without the white space that writers leave for later edits.
QByteArray Unpadded(const QByteArray& xmp) {
  const qsizetype end = xmp.lastIndexOf("</x:xmpmeta>");
  const qsizetype trailer = end < 0 ? -1 : xmp.indexOf("<?xpacket end", end);
  return trailer < 0 ? xmp : xmp.left(end + 12) + '\n' + xmp.mid(trailer);
}

}  // namespace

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

}  // namespace vorlanta::imaging
