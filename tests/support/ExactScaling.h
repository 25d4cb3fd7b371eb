// The exact scaling that the resampler is measured against: premultiplied in double, the kernel
// at its exact weights, edges repeated.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vorlanta::testing {

using Kernel = std::function<double(double)>;

inline double Triangle(double x) { return std::max(0.0, 1.0 - std::abs(x)); }
inline double CatmullRom(double x) {
  x = std::abs(x);
  if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
  if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
  return 0.0;
}

// One axis of lines pictures of n pixels of 4 doubles each scaled to outN, along x (pixels of a
// line side by side) or along y (lines side by side).
inline std::vector<double> ScaleAxis(const std::vector<double>& in, int n, int outN, int lines, bool alongX,
                                     double support, const Kernel& kernel) {
  std::vector<double> out(size_t(outN) * size_t(lines) * 4, 0.0);
  const double factor = double(n) / outN, scale = std::max(factor, 1.0);
  for (int j = 0; j < outN; ++j) {
    const double centre = (j + 0.5) * factor;
    std::vector<std::pair<int, double>> taps;
    double total = 0;
    for (int i = int(std::floor(centre - support * scale)) - 1;
         i <= int(std::ceil(centre + support * scale)) + 1; ++i) {
      const double w = kernel((i + 0.5 - centre) / scale);
      taps.emplace_back(std::clamp(i, 0, n - 1), w);
      total += w;
    }
    for (int line = 0; line < lines; ++line)
      for (const auto& [i, w] : taps)
        for (int c = 0; c < 4; ++c) {
          const size_t from = alongX ? (size_t(line) * n + i) * 4 : (size_t(i) * lines + line) * 4;
          const size_t to = alongX ? (size_t(line) * outN + j) * 4 : (size_t(j) * lines + line) * 4;
          out[to + c] += in[from + c] * w / total;
        }
  }
  return out;
}

// A picture of w x h pixels of 4 doubles scaled to ow x oh.
inline std::vector<double> Scale(const std::vector<double>& pixels, int w, int h, int ow, int oh,
                                 double support, const Kernel& kernel) {
  return ScaleAxis(ScaleAxis(pixels, w, ow, h, true, support, kernel), h, oh, ow, false, support, kernel);
}

}  // namespace vorlanta::testing
