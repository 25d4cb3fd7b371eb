// Pixels of a picture file as an independent decoder sees them: ImageMagick's convert, and for
// TIFF libtiff's own RGBA reader (ImageMagick mistakes some of libtiff's test files).
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace vorlanta::testing {

bool HaveSecondDecoder();
// The first frame or page as non-premultiplied RGBA, or a null image when convert fails.
QImage DecodeWithSecondDecoder(const QString& path);

struct PixelDifference {
  int maxDiff = 0;      // largest difference of one channel (premultiplied), 0..255
  double meanDiff = 0;  // mean over all channels
  bool sizesDiffer = false;
  QPoint worst;               // where the largest difference is
  QRgb ours = 0, theirs = 0;  // the two pixels there (premultiplied)
};
// Compares two pictures as premultiplied ARGB, so that colours under full transparency count not.
PixelDifference Compare(const QImage& a, const QImage& b);

}  // namespace vorlanta::testing
