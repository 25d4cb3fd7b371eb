/*
 * Recolours an image in place. A matrix that only scales alpha takes a short way, one table lookup
 * per channel; any other has each pixel unpremultiplied, multiplied, clamped and premultiplied
 * again.
 */
#include "imaging/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace vorlanta::imaging {
namespace {

// Compares exactly, over all 25 entries but m[3][3]; a tiny deviation sends the picture down the
// full way.
bool IsIdentityExceptAlpha(const ColorMatrix& matrix) {
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i == 3 && j == 3) continue;
      if (matrix.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

int ToByte(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void ApplyColorMatrix(QImage& image, const ColorMatrix& matrix) {
  if (image.isNull()) return;
  if (IsIdentityExceptAlpha(matrix)) {
    const float factor = std::clamp(matrix.m[3][3], 0.0f, 1.0f);
    if (factor == 1.0f) return;
    // Scaling alpha of unpremultiplied colours is scaling all four premultiplied channels.
    if (image.format() == QImage::Format_RGB32)
      image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    int table[256];
    // With a factor of 0.5, 200 becomes 100 and 255 becomes 128.
    for (int v = 0; v < 256; ++v) table[v] = int(std::lround(v * double(factor)));
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0, width = image.width(); x < width; ++x) {
        const QRgb p = line[x];
        line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], table[qAlpha(p)]);
      }
    }
    return;
  }
  // Relabelled, not converted: RGB32 pixels have alpha 255, where straight and premultiplied
  // colours are equal.
  if (image.format() == QImage::Format_RGB32) image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0, width = image.width(); x < width; ++x) {
      const QRgb u = qUnpremultiply(line[x]);
      const float in[5] = {qRed(u) / 255.0f, qGreen(u) / 255.0f, qBlue(u) / 255.0f, qAlpha(u) / 255.0f, 1.0f};
      float out[4];
      for (int j = 0; j < 4; ++j) {
        out[j] = 0.0f;
        // Rows are inputs and columns outputs; the fifth input is 1, so row 4 holds the offsets
        // added to each channel.
        for (int i = 0; i < 5; ++i) out[j] += in[i] * matrix.m[i][j];
      }
      line[x] = qPremultiply(qRgba(ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), ToByte(out[3])));
    }
  }
}

}  // namespace vorlanta::imaging
