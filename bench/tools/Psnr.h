// How far one 8-bit picture is from another: PSNR over R, G and B, and the largest difference of
// one channel (the bench tools' one measure of quality).
#pragma once

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

struct Difference {
  double psnr = 0;  // dB; 99 for equal pictures, 0 for pictures of different sizes
  int maxDiff = 0;
};

inline Difference Compare(const QImage& a, const QImage& b) {
  Difference difference;
  if (a.size() != b.size()) return difference;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d[3] = {qRed(pa[x]) - qRed(pb[x]), qGreen(pa[x]) - qGreen(pb[x]),
                        qBlue(pa[x]) - qBlue(pb[x])};
      for (int c : d) {
        sum += double(c) * c;
        difference.maxDiff = std::max(difference.maxDiff, std::abs(c));
      }
    }
  }
  const double mse = sum / (3.0 * a.width() * a.height());
  difference.psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  return difference;
}

inline double Psnr(const QImage& a, const QImage& b) { return Compare(a, b).psnr; }
