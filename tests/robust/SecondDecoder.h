// Pixels of a picture file as an independent decoder (ImageMagick's convert) sees them.
#pragma once

#include <QImage>
#include <QString>

namespace vorlanta::testing {

bool HaveSecondDecoder();
// The first frame or page as non-premultiplied RGBA, or a null image when convert fails.
QImage DecodeWithSecondDecoder(const QString& path);

struct PixelDifference {
  int maxDiff = 0;       // largest difference of one channel (premultiplied), 0..255
  double meanDiff = 0;   // mean over all channels
  bool sizesDiffer = false;
};
// Compares two pictures as premultiplied ARGB, so that colours under full transparency count not.
PixelDifference Compare(const QImage& a, const QImage& b);

}  // namespace vorlanta::testing
