/*
 * Runs an image's pixels through a colour matrix in place, choosing among three paths: return
 * untouched, scale alpha through a lookup table, or do the full float multiplication for each
 * pixel.
 */
#include "picture/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace vorlanta::imaging {
namespace {

// Compares exactly, so the slightest deviation outside m[3][3] selects the full multiplication.
bool IsIdentityExceptAlpha(const ColorMatrix& matrix) {
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i == 3 && j == 3) continue;
      if (matrix.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

// Clamping first makes out-of-range sums saturate instead of wrapping; 0.5 gives 127.5, rounded to
// 128.
int ToByte(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void ApplyColorMatrix(QImage& image, const ColorMatrix& matrix) {
  if (image.isNull()) return;
  const bool alphaOnly = IsIdentityExceptAlpha(matrix);
  if (alphaOnly && std::clamp(matrix.m[3][3], 0.0f, 1.0f) == 1.0f) return;
  // The matrix takes straight colours, and gives them: an RGB32 picture's bytes are already so.
  if (image.format() == QImage::Format_RGB32)
    image.reinterpretAsFormat(QImage::Format_ARGB32);
  else if (image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  if (alphaOnly) {
    // Only the alpha changes: every colour stays as it was.
    const double factor = std::clamp(matrix.m[3][3], 0.0f, 1.0f);
    int table[256];
    // The factor lies in 0..1, so entries stay within a byte and the shift below cannot overflow;
    // at 0.5, alpha 255 becomes 128.
    for (int v = 0; v < 256; ++v) table[v] = int(std::lround(v * factor));
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0, width = image.width(); x < width; ++x)
        line[x] = (line[x] & 0x00ffffffu) | (QRgb(table[qAlpha(line[x])]) << 24);
    }
    return;
  }
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0, width = image.width(); x < width; ++x) {
      const QRgb u = line[x];
      const float in[5] = {qRed(u) / 255.0f, qGreen(u) / 255.0f, qBlue(u) / 255.0f, qAlpha(u) / 255.0f, 1.0f};
      float out[4];
      for (int j = 0; j < 4; ++j) {
        out[j] = 0.0f;
        // in[4] is 1, so row 4 holds constant offsets: m[4][0] = 0.2 adds 51 to red before
        // clamping.
        for (int i = 0; i < 5; ++i) out[j] += in[i] * matrix.m[i][j];
      }
      line[x] = qRgba(ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), ToByte(out[3]));
    }
  }
}

}  // namespace vorlanta::imaging
