// The stripped copy of WebP: libwebpmux's chunks.
#include <webp/mux.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
// Strips by chunk and leaves the coded picture as it is: EXIF and XMP go in each case, the profile
// only with edit.all, then what Inserted returns is put in. Empty on failure.
QByteArray EditWebp(const QByteArray& file, const CopyEdit& edit) {
  const WebPData data{CopyBytesOf(file), size_t(file.size())};
  // 0 asks for no copy: the mux points into file's bytes, which must stay unchanged until
  // WebPMuxDelete.
  WebPMux* mux = WebPMuxCreate(&data, 0);
  if (!mux) return {};
  PhotoMeta inserted = Inserted(edit);
  inserted.xmp = XmpWithIptc(inserted);
  WebPMuxDeleteChunk(mux, "EXIF");
  WebPMuxDeleteChunk(mux, "XMP ");
  if (edit.all) WebPMuxDeleteChunk(mux, "ICCP");
  bool ok = true;
  for (const auto& [id, part] : {std::pair{"EXIF", &inserted.exif}, std::pair{"XMP ", &inserted.xmp}}) {
    const WebPData chunk{CopyBytesOf(*part), size_t(part->size())};
    if (!part->isEmpty()) ok &= WebPMuxSetChunk(mux, id, &chunk, 1) == WEBP_MUX_OK;
  }
  WebPData assembled;
  WebPDataInit(&assembled);
  ok &= WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  // Copied out before WebPDataClear frees the assembled bytes.
  const QByteArray out =
      ok ? QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size))
         : QByteArray();
  WebPDataClear(&assembled);
  return out;
}

}  // namespace vorlanta::imaging
