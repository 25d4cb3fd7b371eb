// Headers read from a beginning of a file, for the readers that need more than a fixed number of
// bytes but not the whole file.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace vorlanta::imaging {

// A JPEG's header ends at its first scan, a GIF's at its first frame, an ISO media file's
// (HEIF, AVIF) at the end of its meta box; nothing sound puts more before them.
constexpr qint64 kMaxHeaderBytes = qint64(16) << 20;

// Reads ever longer beginnings of the file until read(beginning) finds the header in it.
template <typename Read>
auto FromBeginning(QIODevice& device, Read read) -> decltype(read(QByteArray())) {
  const qint64 end = qMin(device.size(), kMaxHeaderBytes);
  for (qint64 prefix = qint64(64) << 10;; prefix *= 4) {
    prefix = qMin(prefix, end);
    if (!device.seek(0)) return {};
    auto found = read(device.read(prefix));
    if (found || prefix == end) return found;
  }
}

}  // namespace vorlanta::imaging
