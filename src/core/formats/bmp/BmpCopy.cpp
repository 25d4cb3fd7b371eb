// The stripped copy of BMP: a version 5 header's embedded profile, the type's only metadata.
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/CopyEdit.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
// Returns the file unchanged unless edit.all is set and a version 5 header embeds a profile. The
// copy keeps its length, so the header's offset to the pixels stays right.
QByteArray EditBmp(const QByteArray& file, const CopyEdit& edit) {
  constexpr qsizetype kHeader = 14, kV5 = 124;
  constexpr quint32 kEmbedded = 0x4D424544, kSrgb = 0x73524742;  // 'MBED', 'sRGB'
  if (!edit.all || file.size() < kHeader + kV5 ||
      qFromLittleEndian<quint32>(file.constData() + kHeader) < kV5 ||
      qFromLittleEndian<quint32>(file.constData() + kHeader + 56) != kEmbedded)
    return file;
  QByteArray out = file;
  // The profile's offset counts from the info header: a stored 124 means byte 138. 64 bits keep
  // the sum from wrapping.
  const quint64 at = quint64(kHeader) + qFromLittleEndian<quint32>(file.constData() + kHeader + 112);
  const quint64 size = qFromLittleEndian<quint32>(file.constData() + kHeader + 116);
  if (at <= quint64(file.size()) && size <= quint64(file.size()) - at)
    std::memset(out.data() + at, 0, size_t(size));
  // Names sRGB in place of the profile, so that readers don't take the zeros for one.
  qToLittleEndian(kSrgb, out.data() + kHeader + 56);
  qToLittleEndian(quint32(0), out.data() + kHeader + 112);
  qToLittleEndian(quint32(0), out.data() + kHeader + 116);
  return out;
}

}  // namespace vorlanta::imaging
