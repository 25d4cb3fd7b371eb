#include "imaging/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "imaging/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

// Weights in fixed point: 14 bits keep a sum of 255-valued taps, negative lobes included, far
// inside 32 bits, and every set of weights sums to exactly 1 so that flat colours stay exact.
constexpr int kBits = 14;
constexpr int32_t kOne = 1 << kBits;

// Above this factor most of the shrinking is an exact box average, which costs the same at any
// factor: the kernel's taps grow with the factor, and it need only do the last factor of two to four.
constexpr double kBoxAbove = 4.0;

enum class Kernel { Triangle, CatmullRom };

double Triangle(double x) {
  x = std::abs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// The cubic convolution kernel with a = -0.5: interpolating, sharp, and the usual meaning of
// "bicubic".
double CatmullRom(double x) {
  x = std::abs(x);
  if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
  if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
  return 0.0;
}

// For each output pixel of one axis: the first input pixel it reads and its weights (count taps,
// zero-padded to a common stride).
struct Axis {
  std::vector<int> first;
  std::vector<int> counts;  // taps up to the last one of nonzero weight
  std::vector<int32_t> weights;
  int taps = 0;
};

// Output pixel j covers [start + j * factor, start + (j + 1) * factor) of an axis of n input pixels
// (pixel i spans i..i+1); pixels beyond the ends repeat the edge pixels.
Axis MakeAxis(int n, double start, double factor, int outN, Kernel kernel) {
  const double scale = std::max(factor, 1.0);  // shrinking widens the kernel: that is the antialiasing
  const double support = kernel == Kernel::Triangle ? scale : 2.0 * scale;
  Axis axis;
  axis.taps = int(std::ceil(2.0 * support)) + 2;
  axis.first.resize(size_t(outN));
  axis.counts.resize(size_t(outN));
  axis.weights.assign(size_t(outN) * size_t(axis.taps), 0);
  std::vector<double> raw(size_t(axis.taps));
  for (int j = 0; j < outN; ++j) {
    const double centre = start + (j + 0.5) * factor;
    const int lo = int(std::floor(centre - support));
    double sum = 0;
    for (int k = 0; k < axis.taps; ++k) {
      const double x = (lo + k + 0.5 - centre) / scale;  // centre of input pixel lo + k, relative
      const double w = kernel == Kernel::Triangle ? Triangle(x) : CatmullRom(x);
      raw[size_t(k)] = w;
      sum += w;
    }
    // Fold taps beyond the ends onto the edge pixels, then keep the range that remains.
    const int first = std::clamp(lo, 0, n - 1);
    int32_t* out = &axis.weights[size_t(j) * size_t(axis.taps)];
    int32_t total = 0, largest = 0;
    for (int k = 0; k < axis.taps; ++k) {
      const int i = std::clamp(lo + k, 0, n - 1);
      const int slot = std::min(i - first, axis.taps - 1);
      const int32_t w = sum != 0 ? int32_t(std::lround(raw[size_t(k)] / sum * kOne)) : 0;
      out[slot] += w;
      total += w;
    }
    for (int k = 1; k < axis.taps; ++k)
      if (std::abs(out[k]) > std::abs(out[largest])) largest = k;
    out[largest] += kOne - total;  // rounding must not tint a flat colour
    axis.first[size_t(j)] = first;
    int count = std::min(axis.taps, n - first);
    while (count > 1 && out[count - 1] == 0) --count;
    axis.counts[size_t(j)] = count;
  }
  return axis;
}

// Average of every kx by ky block of region; blocks cut off at the edge average what they hold.
QImage BoxShrink(const QImage& image, const QRect& region, int kx, int ky) {
  const int outW = (region.width() + kx - 1) / kx;
  const int outH = (region.height() + ky - 1) / ky;
  QImage out = NewImage(QSize(outW, outH), image.format());
  if (out.isNull()) return out;
  // 64-bit sums: a block of a huge picture shrunk to a few pixels holds more than 2^32 / 255.
  std::vector<quint64> sums(size_t(outW) * 4);
  const int lastWidth = region.width() - (outW - 1) * kx;
  for (int oy = 0; oy < outH; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    const int y0 = region.top() + oy * ky;
    const int y1 = std::min(y0 + ky, region.top() + region.height());
    for (int y = y0; y < y1; ++y) {
      const uchar* line = image.constScanLine(y) + size_t(region.left()) * 4;
      quint64* sum = sums.data();
      for (int ox = 0; ox < outW; ++ox, sum += 4) {
        const int n = ox + 1 < outW ? kx : lastWidth;
        for (int i = 0; i < n; ++i, line += 4) {
          sum[0] += line[0];
          sum[1] += line[1];
          sum[2] += line[2];
          sum[3] += line[3];
        }
      }
    }
    const quint64 rows = quint64(y1 - y0);
    uchar* outLine = out.scanLine(oy);
    const quint64* sum = sums.data();
    for (int ox = 0; ox < outW; ++ox, sum += 4, outLine += 4) {
      const quint64 count = rows * quint64(ox + 1 < outW ? kx : lastWidth);
      for (int c = 0; c < 4; ++c) outLine[c] = uchar((sum[c] + count / 2) / count);
    }
  }
  return out;
}

inline uint8_t Clamp8(int32_t v) {
  v = (v + (kOne >> 1)) >> kBits;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

#ifdef __SSE2__
// Two taps of four 8-bit channels at once: (p0, p1) interleaved per channel against (w0, w1).
inline __m128i TwoTaps(__m128i pixels, int32_t w0, int32_t w1) {
  const __m128i wide = _mm_unpacklo_epi8(pixels, _mm_setzero_si128());  // p0 c0..c3, p1 c0..c3
  const __m128i pairs = _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
  return _mm_madd_epi16(pairs, _mm_set1_epi32(int32_t(uint32_t(w1) << 16 | (uint32_t(w0) & 0xffff))));
}

inline uint32_t Pack(__m128i sums) {
  const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kOne >> 1)), kBits);
  const __m128i words = _mm_packs_epi32(shifted, shifted);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

// Rows [top, bottom) of in, each resampled along x into out (out.width() pixels per row).
void Horizontal(const QImage& in, int top, int bottom, const Axis& ax, std::vector<uint8_t>& out, int outW) {
  for (int y = top; y < bottom; ++y) {
    const uint8_t* line = in.constScanLine(y);
    uint8_t* dst = &out[size_t(y - top) * size_t(outW) * 4];
    for (int x = 0; x < outW; ++x, dst += 4) {
      const int count = ax.counts[size_t(x)];
      const int32_t* w = &ax.weights[size_t(x) * size_t(ax.taps)];
      const uint8_t* p = line + size_t(ax.first[size_t(x)]) * 4;
#ifdef __SSE2__
      __m128i sums = _mm_setzero_si128();
      int k = 0;
      for (; k + 1 < count; k += 2, p += 8)
        sums = _mm_add_epi32(sums,
                             TwoTaps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), w[k], w[k + 1]));
      if (k < count) {
        uint32_t last;
        std::memcpy(&last, p, 4);
        sums = _mm_add_epi32(sums, TwoTaps(_mm_cvtsi32_si128(int(last)), w[k], 0));
      }
      const uint32_t packed = Pack(sums);
      std::memcpy(dst, &packed, 4);
#else
      int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (int k = 0; k < count; ++k, p += 4) {
        s0 += w[k] * p[0];
        s1 += w[k] * p[1];
        s2 += w[k] * p[2];
        s3 += w[k] * p[3];
      }
      dst[0] = Clamp8(s0);
      dst[1] = Clamp8(s1);
      dst[2] = Clamp8(s2);
      dst[3] = Clamp8(s3);
#endif
    }
  }
}

// sums[i] += w0 * a[i] + w1 * b[i] for the values bytes of the rows a and b.
void AddRows(int32_t* sums, const uint8_t* a, const uint8_t* b, int32_t w0, int32_t w1, int values) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights = _mm_set1_epi32(int32_t(uint32_t(w1) << 16 | (uint32_t(w0) & 0xffff)));
  for (; i + 16 <= values; i += 16) {
    const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_unpacklo_epi8(ra, rb), hi = _mm_unpackhi_epi8(ra, rb);  // a0 b0 a1 b1 ...
    __m128i* s = reinterpret_cast<__m128i*>(sums + i);
    const __m128i parts[4] = {_mm_unpacklo_epi8(lo, zero), _mm_unpackhi_epi8(lo, zero),
                              _mm_unpacklo_epi8(hi, zero), _mm_unpackhi_epi8(hi, zero)};
    for (int j = 0; j < 4; ++j)
      _mm_storeu_si128(s + j, _mm_add_epi32(_mm_loadu_si128(s + j), _mm_madd_epi16(parts[j], weights)));
  }
#endif
  for (; i < values; ++i) sums[i] += w0 * a[i] + w1 * b[i];
}

// Each output row from the rows of mid (starting at input row top) that its weights name.
void Vertical(const std::vector<uint8_t>& mid, int top, const Axis& ay, QImage& out) {
  const int outW = out.width(), values = outW * 4;
  std::vector<int32_t> sums(static_cast<size_t>(values));
  for (int y = 0; y < out.height(); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    const int first = ay.first[size_t(y)] - top;
    const int count = ay.counts[size_t(y)];
    const int32_t* w = &ay.weights[size_t(y) * size_t(ay.taps)];
    const auto row = [&](int k) { return &mid[size_t(first + k) * size_t(values)]; };
    int k = 0;
    for (; k + 1 < count; k += 2) AddRows(sums.data(), row(k), row(k + 1), w[k], w[k + 1], values);
    if (k < count) AddRows(sums.data(), row(k), row(k), w[k], 0, values);
    uint8_t* dst = out.scanLine(y);
    for (int i = 0; i < values; ++i) dst[i] = Clamp8(sums[size_t(i)]);
  }
}

// Negative lobes can leave a colour above its alpha, or an opaque picture not quite opaque.
void Repair(QImage& image, bool opaque) {
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0, width = image.width(); x < width; ++x) {
      const QRgb p = line[x];
      if (opaque) {
        line[x] = p | 0xff000000u;
        continue;
      }
      const int a = qAlpha(p);
      if (a == 255) continue;
      line[x] = qRgba(std::min(qRed(p), a), std::min(qGreen(p), a), std::min(qBlue(p), a), a);
    }
  }
}

// Bilinear and the default alike average, when shrinking, the area each output pixel covers,
// weighted towards its centre: what is left after a reduced decode is a factor below two, and
// sampling it instead would turn fine detail into full-contrast moire.
Kernel KernelFor(Interpolation mode) {
  return mode == Interpolation::HighQualityBicubic ? Kernel::CatmullRom : Kernel::Triangle;
}

}  // namespace

QImage Resample(const QImage& input, const QRectF& source, QSize size, Interpolation mode) {
  QImage image = ToWorkingFormat(input);
  if (image.isNull() || size.width() <= 0 || size.height() <= 0 || !(source.width() > 0) ||
      !(source.height() > 0))
    return {};
  const bool opaque = image.format() == QImage::Format_RGB32;
  QRectF src = source;
  double fx = src.width() / size.width();
  double fy = src.height() / size.height();
  const int bx = fx > kBoxAbove ? int(fx / 2) : 1;
  const int by = fy > kBoxAbove ? int(fy / 2) : 1;
  if (bx > 1 || by > 1) {
    // Only the pixels under the source rectangle and its kernel's reach are averaged.
    const double reachX = 2.0 * fx + 1.0, reachY = 2.0 * fy + 1.0;
    QRect region(QPoint(int(std::floor(src.left() - reachX)), int(std::floor(src.top() - reachY))),
                 QPoint(int(std::ceil(src.right() + reachX)), int(std::ceil(src.bottom() + reachY))));
    region = region.intersected(image.rect());
    if (region.isEmpty())
      region = QRect(std::clamp(int(src.left()), 0, image.width() - 1),
                     std::clamp(int(src.top()), 0, image.height() - 1), 1, 1);
    image = BoxShrink(image, region, bx, by);
    if (image.isNull()) return {};
    src = QRectF((src.left() - region.left()) / bx, (src.top() - region.top()) / by, src.width() / bx,
                 src.height() / by);
    fx /= bx;
    fy /= by;
  }
  const Axis ax = MakeAxis(image.width(), src.left(), fx, size.width(), KernelFor(mode));
  const Axis ay = MakeAxis(image.height(), src.top(), fy, size.height(), KernelFor(mode));

  // Only the rows that the vertical pass reads are resampled along x.
  const int top = ay.first.front();
  const int bottom = std::min(image.height(), ay.first.back() + ay.taps);
  std::vector<uint8_t> mid(size_t(bottom - top) * size_t(size.width()) * 4);
  Horizontal(image, top, bottom, ax, mid, size.width());

  QImage out = NewImage(size, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return {};
  Vertical(mid, top, ay, out);
  Repair(out, opaque);
  if (opaque) out.reinterpretAsFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace vorlanta::imaging
