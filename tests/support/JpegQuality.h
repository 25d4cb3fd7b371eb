// The quality a JPEG file was written at, as its quantisation tables tell it.
#pragma once

#include <QByteArray>

namespace vorlanta::testing {

// The first entry of a JPEG's first quantisation table, or -1 when there is none. With the
// standard tables it is (16 x scale + 50) / 100, the scale 5000 / Q below quality 50 and
// 200 - 2 Q from 50: 80 at quality 10, 8 at 75, 2 at 95.
inline int JpegFirstQuantizer(const QByteArray& jpeg) {
  for (int i = 2; i + 5 < jpeg.size();) {
    if (quint8(jpeg[i]) != 0xFF) return -1;
    const int marker = quint8(jpeg[i + 1]);
    const int length = (quint8(jpeg[i + 2]) << 8) | quint8(jpeg[i + 3]);
    if (marker == 0xDB) return (quint8(jpeg[i + 4]) >> 4) == 0 ? quint8(jpeg[i + 5]) : -1;
    i += 2 + length;
  }
  return -1;
}

}  // namespace vorlanta::testing
