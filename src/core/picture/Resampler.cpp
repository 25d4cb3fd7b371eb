#include "picture/Resampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLANTA_AVX2 1
#endif

#include <QRgba64>

#include "picture/PixelFormat.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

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
  // For the AVX2 pass along x: the weights of each output pixel in groups of four taps, as 16-bit
  // pairs for each channel (w0 w1 four times, then w2 w3 four times); empty unless it runs.
  std::vector<int16_t> quads;
  int quadStride = 0;  // int16 values a pixel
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

std::atomic<bool> baselineOnly{false};

// AVX2 where the processor has it, asked once.
bool WidestPasses() {
#ifdef VORLANTA_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && !baselineOnly.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

// The AVX2 pass's layout of an axis's weights (see Axis::quads).
void AddQuads(Axis& axis) {
  if (!WidestPasses()) return;
  const int groups = (axis.taps + 3) / 4;
  axis.quadStride = groups * 16;
  const size_t outN = axis.counts.size();
  axis.quads.assign(outN * size_t(axis.quadStride), 0);
  for (size_t j = 0; j < outN; ++j) {
    const int32_t* w = &axis.weights[j * size_t(axis.taps)];
    int16_t* q = &axis.quads[j * size_t(axis.quadStride)];
    for (int k = 0; k < axis.counts[j]; ++k) {
      const int group = k / 4, pair = (k % 4) / 2, half = k % 2;
      for (int c = 0; c < 4; ++c) q[group * 16 + pair * 8 + c * 2 + half] = int16_t(w[k]);
    }
  }
}

// The average of every kx by ky block of region, in rows of four samples a pixel; blocks cut off at
// the edge average what they hold. Sums of bytes are 64-bit: a block of a huge picture shrunk to a
// few pixels holds more than 2^32 / 255.
template <typename Sample, typename Sum>
class BlockAverage {
 public:
  BlockAverage(const QRect& region, int kx, int ky)
      : region_(region),
        kx_(kx),
        ky_(ky),
        size_((region.width() + kx - 1) / kx, (region.height() + ky - 1) / ky),
        sums_(size_t(size_.width()) * 4),
        row_(size_t(size_.width()) * 4) {}
  QSize Size() const { return size_; }
  // Row oy of the averages; line(y) gives input row y from the region's left edge, or nullptr.
  template <typename LineOf>
  const Sample* Row(int oy, const LineOf& line) {
    const int outW = size_.width();
    std::fill(sums_.begin(), sums_.end(), Sum(0));
    const int lastWidth = region_.width() - (outW - 1) * kx_;
    const int y0 = region_.top() + oy * ky_;
    const int y1 = std::min(y0 + ky_, region_.top() + region_.height());
    for (int y = y0; y < y1; ++y) {
      const Sample* p = line(y);
      if (!p) return nullptr;
      Sum* sum = sums_.data();
      for (int ox = 0; ox < outW; ++ox, sum += 4) {
        const int n = ox + 1 < outW ? kx_ : lastWidth;
        for (int i = 0; i < n; ++i, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
          sum[3] += p[3];
        }
      }
    }
    const Sum rows = Sum(y1 - y0);
    Sample* out = row_.data();
    const Sum* sum = sums_.data();
    for (int ox = 0; ox < outW; ++ox, sum += 4, out += 4) {
      const Sum count = rows * Sum(ox + 1 < outW ? kx_ : lastWidth);
      for (int c = 0; c < 4; ++c) {
        if constexpr (std::is_integral_v<Sum>)
          out[c] = Sample((sum[c] + count / 2) / count);
        else
          out[c] = Sample(sum[c] / count);
      }
    }
    return row_.data();
  }

 private:
  const QRect region_;
  const int kx_, ky_;
  const QSize size_;
  std::vector<Sum> sums_;
  std::vector<Sample> row_;
};

// The rows of the average of every kx by ky block of region of the input.
class BoxRows : public RowReader {
 public:
  BoxRows(RowReader& in, const QRect& region, int kx, int ky)
      : in_(in), left_(region.left()), average_(region, kx, ky) {}
  QSize Size() const override { return average_.Size(); }
  QImage::Format Format() const override { return in_.Format(); }
  bool Finish() override { return in_.Finish(); }
  const uchar* Row(int oy) override {
    return average_.Row(oy, [this](int y) {
      const uchar* line = in_.Row(y);
      return line ? line + size_t(left_) * 4 : nullptr;
    });
  }

 private:
  RowReader& in_;
  const int left_;
  BlockAverage<uchar, quint64> average_;
};

// Where the shrinking is large, most of it is a box average of bx by by pixels: the pixels under
// the source rectangle and its kernel's reach, which alone are averaged. Also the source rectangle
// and the factors left to the kernel, in the averages' coordinates.
struct Box {
  int bx = 1, by = 1;
  QRect region;
  QRectF src;
  double fx, fy;
  bool Averages() const { return bx > 1 || by > 1; }
};
Box BoxFor(const QRectF& source, QSize size, QSize inSize) {
  Box box;
  box.src = source;
  box.fx = source.width() / size.width();
  box.fy = source.height() / size.height();
  box.bx = box.fx > kBoxAbove ? int(box.fx / 2) : 1;
  box.by = box.fy > kBoxAbove ? int(box.fy / 2) : 1;
  box.region = QRect(QPoint(0, 0), inSize);
  if (!box.Averages()) return box;
  const double reachX = 2.0 * box.fx + 1.0, reachY = 2.0 * box.fy + 1.0;
  box.region =
      QRect(QPoint(int(std::floor(source.left() - reachX)), int(std::floor(source.top() - reachY))),
            QPoint(int(std::ceil(source.right() + reachX)), int(std::ceil(source.bottom() + reachY))))
          .intersected(QRect(QPoint(0, 0), inSize));
  if (box.region.isEmpty())
    box.region = QRect(std::clamp(int(source.left()), 0, inSize.width() - 1),
                       std::clamp(int(source.top()), 0, inSize.height() - 1), 1, 1);
  box.src = QRectF((source.left() - box.region.left()) / box.bx, (source.top() - box.region.top()) / box.by,
                   source.width() / box.bx, source.height() / box.by);
  box.fx /= box.bx;
  box.fy /= box.by;
  return box;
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

// One row resampled along x into dst (outW pixels).
void HorizontalBaseline(const uint8_t* line, const Axis& ax, uint8_t* dst, int outW) {
  for (int x = 0; x < outW; ++x, dst += 4) {
    const int count = ax.counts[size_t(x)];
    const int32_t* w = &ax.weights[size_t(x) * size_t(ax.taps)];
    const uint8_t* p = line + size_t(ax.first[size_t(x)]) * 4;
#ifdef __SSE2__
    __m128i sums = _mm_setzero_si128();
    int k = 0;
    for (; k + 1 < count; k += 2, p += 8)
      sums =
          _mm_add_epi32(sums, TwoTaps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), w[k], w[k + 1]));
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

#ifdef VORLANTA_AVX2
// Four taps of one output pixel an iteration: the four input pixels' channels paired (p0 p1, p2 p3)
// and multiplied by their weight pairs in one instruction. The sums are those of the pass above,
// exactly. A group that would read past the line's n pixels is added one tap at a time.
__attribute__((target("avx2"))) void HorizontalAvx2(const uint8_t* line, int n, const Axis& ax, uint8_t* dst,
                                                    int outW) {
  const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  for (int x = 0; x < outW; ++x, dst += 4) {
    const int count = ax.counts[size_t(x)];
    const int first = ax.first[size_t(x)];
    const int16_t* q = &ax.quads[size_t(x) * size_t(ax.quadStride)];
    const uint8_t* p = line + size_t(first) * 4;
    __m256i sums = _mm256_setzero_si256();
    int k = 0;
    for (; k < count && first + k + 4 <= n; k += 4, p += 16, q += 16) {
      const __m128i pixels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order);
      sums =
          _mm256_add_epi32(sums, _mm256_madd_epi16(_mm256_cvtepu8_epi16(pixels),
                                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q))));
    }
    __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    if (k < count) {
      alignas(16) int32_t tail[4] = {0, 0, 0, 0};
      const int32_t* w = &ax.weights[size_t(x) * size_t(ax.taps)];
      for (; k < count; ++k, p += 4)
        for (int c = 0; c < 4; ++c) tail[c] += w[k] * p[c];
      total = _mm_add_epi32(total, _mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
    }
    const uint32_t packed = Pack(total);
    std::memcpy(dst, &packed, 4);
  }
}
#endif

// One row of n pixels resampled along x into dst (outW pixels).
void Horizontal(const uint8_t* line, int n, const Axis& ax, uint8_t* dst, int outW) {
#ifdef VORLANTA_AVX2
  if (!ax.quads.empty()) return HorizontalAvx2(line, n, ax, dst, outW);
#endif
  (void)n;
  HorizontalBaseline(line, ax, dst, outW);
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

#ifdef VORLANTA_AVX2
// 32 values of the output row at a time, every tap summed in registers before the row is written:
// the sums of AddRows, exactly.
__attribute__((target("avx2"))) int VerticalAvx2(const uint8_t* const* rows, const int32_t* w, int count,
                                                 int values, uint8_t* dst) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi32(kOne >> 1);
  int i = 0;
  for (; i + 32 <= values; i += 32) {
    __m256i acc[4] = {zero, zero, zero, zero};
    for (int k = 0; k < count; k += 2) {
      const bool pair = k + 1 < count;
      const __m256i weights =
          _mm256_set1_epi32(int32_t(uint32_t(pair ? w[k + 1] : 0) << 16 | (uint32_t(w[k]) & 0xffff)));
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
      const __m256i b = pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + i)) : a;
      const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
      acc[0] = _mm256_add_epi32(acc[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), weights));
      acc[1] = _mm256_add_epi32(acc[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), weights));
      acc[2] = _mm256_add_epi32(acc[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), weights));
      acc[3] = _mm256_add_epi32(acc[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), weights));
    }
    for (__m256i& v : acc) v = _mm256_srai_epi32(_mm256_add_epi32(v, half), kBits);
    // Within each 128-bit lane the packs put the values back in their order.
    const __m256i words01 = _mm256_packs_epi32(acc[0], acc[1]), words23 = _mm256_packs_epi32(acc[2], acc[3]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(words01, words23));
  }
  return i;
}
#endif

// Output row y from the rows its weights name, row(i) giving input row i resampled along x.
template <typename RowOf>
void VerticalRow(const RowOf& row, const Axis& ay, int y, std::vector<int32_t>& sums, uint8_t* dst) {
  const int values = int(sums.size());
  const int first = ay.first[size_t(y)];
  const int count = ay.counts[size_t(y)];
  const int32_t* w = &ay.weights[size_t(y) * size_t(ay.taps)];
  int done = 0;
#ifdef VORLANTA_AVX2
  if (WidestPasses()) {
    const uint8_t* rows[64];
    if (count <= 64) {
      for (int k = 0; k < count; ++k) rows[k] = row(first + k);
      done = VerticalAvx2(rows, w, count, values, dst);
      if (done == values) return;
    }
  }
#endif
  std::fill(sums.begin() + done, sums.end(), 0);
  int k = 0;
  for (; k + 1 < count; k += 2)
    AddRows(sums.data() + done, row(first + k) + done, row(first + k + 1) + done, w[k], w[k + 1],
            values - done);
  if (k < count)
    AddRows(sums.data() + done, row(first + k) + done, row(first + k) + done, w[k], 0, values - done);
  for (int i = done; i < values; ++i) dst[i] = Clamp8(sums[size_t(i)]);
}

// Negative lobes can leave an opaque picture not quite opaque.
void MakeOpaque(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0, width = image.width(); x < width; ++x) line[x] |= 0xff000000u;
  }
}

// Bilinear and the default alike average, when shrinking, the area each output pixel covers,
// weighted towards its centre: what is left after a reduced decode is a factor below two, and
// sampling it instead would turn fine detail into full-contrast moire.
Kernel KernelFor(Interpolation mode) {
  return mode == Interpolation::HighQualityBicubic ? Kernel::CatmullRom : Kernel::Triangle;
}

// Pictures with alpha, and deep ones, are resampled premultiplied in float and unpremultiplied
// once at the end: premultiplied 8-bit values would leave a colour of alpha 1 only its nearest of
// two levels, and the colour under alpha 0 none at all. Opaque 8-bit pictures keep the fixed-point
// path above.

// Row of width pixels as premultiplied floats, 0 to the layout's largest level, four a pixel: for
// straight (or premultiplied) ARGB32 in the byte order of the pixels (blue, green, red, alpha), for
// RGBA64 or RGBX64 in theirs (red, green, blue, alpha). The writer below keeps the same order.
void Premultiplied(const uchar* line, int width, QImage::Format format, float* out) {
  if (IsDeep(format)) {
    const QRgba64* in = reinterpret_cast<const QRgba64*>(line);
    for (int x = 0; x < width; ++x, out += 4) {
      const QRgba64 p = in[x];
      const float a = float(p.alpha());
      const float k = a / 65535.0f;
      out[0] = float(p.red()) * k;
      out[1] = float(p.green()) * k;
      out[2] = float(p.blue()) * k;
      out[3] = a;
    }
    return;
  }
  const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
  const QRgb* in = reinterpret_cast<const QRgb*>(line);
  for (int x = 0; x < width; ++x, out += 4) {
    const QRgb p = in[x];
    const float a = float(qAlpha(p));
    const float k = premultiplied ? 1.0f : a / 255.0f;
    out[0] = float(qBlue(p)) * k;
    out[1] = float(qGreen(p)) * k;
    out[2] = float(qRed(p)) * k;
    out[3] = a;
  }
}

class FloatRows {
 public:
  FloatRows(RowReader& in, const Box& box)
      : in_(in),
        region_(box.region),
        average_(box.region, box.bx, box.by),
        averages_(box.Averages()),
        pixelBytes_(WorkingPixelBytes(IsDeep(in.Format()))),
        line_(size_t(box.region.width()) * 4) {}
  QSize Size() const { return average_.Size(); }
  const float* Row(int oy) {
    const auto line = [this](int y) -> const float* {
      const uchar* pixels = in_.Row(y);
      if (!pixels) return nullptr;
      Premultiplied(pixels + size_t(region_.left()) * size_t(pixelBytes_), region_.width(), in_.Format(),
                    line_.data());
      return line_.data();
    };
    return averages_ ? average_.Row(oy, line) : line(region_.top() + oy);
  }
  bool Finish() { return in_.Finish(); }

 private:
  RowReader& in_;
  const QRect region_;
  BlockAverage<float, double> average_;
  const bool averages_;
  const int pixelBytes_;
  std::vector<float> line_;
};

void HorizontalFloat(const float* line, const Axis& ax, float* dst, int outW) {
  constexpr float kUnit = 1.0f / float(kOne);
  for (int x = 0; x < outW; ++x, dst += 4) {
    const int count = ax.counts[size_t(x)];
    const int32_t* w = &ax.weights[size_t(x) * size_t(ax.taps)];
    const float* p = line + size_t(ax.first[size_t(x)]) * 4;
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = 0; k < count; ++k, p += 4) {
      const float f = float(w[k]) * kUnit;
      s0 += f * p[0];
      s1 += f * p[1];
      s2 += f * p[2];
      s3 += f * p[3];
    }
    dst[0] = s0;
    dst[1] = s1;
    dst[2] = s2;
    dst[3] = s3;
  }
}

// One output row from premultiplied sums: alpha rounded once, each colour divided by the alpha it
// was summed with, so that a colour of any alpha comes back within a level of its exact value.
// ARGB32 from 8-bit sums, RGBA64 from deep ones; opaque (RGBX64) keeps its alpha whole.
void Unpremultiplied(const float* sums, int width, QImage::Format format, uchar* line) {
  const bool deep = IsDeep(format);
  const float top = deep ? 65535.0f : 255.0f;
  const bool opaque = format == QImage::Format_RGBX64;
  QRgb* out = reinterpret_cast<QRgb*>(line);
  QRgba64* out64 = reinterpret_cast<QRgba64*>(line);
  for (int x = 0; x < width; ++x, sums += 4) {
    const float a = opaque ? top : std::clamp(sums[3], 0.0f, top);
    if (!(a > 0.0f)) {
      if (deep)
        out64[x] = QRgba64::fromRgba64(0);
      else
        out[x] = 0;
      continue;
    }
    const float k = top / a;
    const auto level = [k, top](float c) { return int(std::lround(std::clamp(c * k, 0.0f, top))); };
    if (deep)
      out64[x] = QRgba64::fromRgba64(quint16(level(sums[0])), quint16(level(sums[1])),
                                     quint16(level(sums[2])), quint16(std::lround(a)));
    else
      out[x] = qRgba(level(sums[2]), level(sums[1]), level(sums[0]), int(std::lround(a)));
  }
}

QImage ResampleAlpha(RowReader& input, const Box& box, QSize size, Interpolation mode) {
  FloatRows in(input, box);
  const QSize from = in.Size();
  const Axis ax = MakeAxis(from.width(), box.src.left(), box.fx, size.width(), KernelFor(mode));
  const Axis ay = MakeAxis(from.height(), box.src.top(), box.fy, size.height(), KernelFor(mode));
  const QImage::Format format = IsDeep(input.Format()) ? input.Format() : QImage::Format_ARGB32;
  QImage out = NewImage(size, format);
  if (out.isNull()) return {};
  const size_t stride = size_t(size.width()) * 4;
  std::vector<float> ring(size_t(ay.taps) * stride);
  const auto slot = [&](int i) { return &ring[size_t(i % ay.taps) * stride]; };
  std::vector<float> sums(stride);
  constexpr float kUnit = 1.0f / float(kOne);
  int made = 0;
  for (int y = 0; y < size.height(); ++y) {
    const int first = ay.first[size_t(y)];
    const int end = first + ay.counts[size_t(y)];
    for (made = std::max(made, first); made < end; ++made) {
      const float* line = in.Row(made);
      if (!line) return {};
      HorizontalFloat(line, ax, slot(made), size.width());
    }
    std::fill(sums.begin(), sums.end(), 0.0f);
    const int32_t* w = &ay.weights[size_t(y) * size_t(ay.taps)];
    for (int k = 0; k < ay.counts[size_t(y)]; ++k) {
      const float f = float(w[k]) * kUnit;
      const float* row = slot(first + k);
      for (size_t i = 0; i < stride; ++i) sums[i] += f * row[i];
    }
    Unpremultiplied(sums.data(), size.width(), format, out.scanLine(y));
  }
  if (!in.Finish()) return {};
  return out;
}

// The part as it stands, where it covers whole pixels at the size asked: no resampling at all, so
// that every colour stays, the one under alpha 0 too.
std::optional<QRect> WholePixels(const QRectF& source, QSize size, QSize image) {
  if (source.width() != size.width() || source.height() != size.height()) return std::nullopt;
  if (source.left() != std::floor(source.left()) || source.top() != std::floor(source.top()))
    return std::nullopt;
  const QRect part = source.toRect();
  if (!QRect(QPoint(0, 0), image).contains(part)) return std::nullopt;
  return part;
}

}  // namespace

void UseResamplerPasses(ResamplerPasses passes) {
  baselineOnly.store(passes == ResamplerPasses::Baseline, std::memory_order_relaxed);
}

QImage Resample(const QImage& input, const QRectF& source, QSize size, Interpolation mode, const Stop& stop) {
  const QImage image = ToWorkingFormat(input);
  if (image.isNull()) return {};
  if (const std::optional<QRect> part = WholePixels(source, size, image.size())) return image.copy(*part);
  ImageRows rows(image);
  return Resample(rows, source, size, mode, stop);
}

QImage Resample(RowReader& input, const QRectF& source, QSize size, Interpolation mode, const Stop& stop) {
  const QSize inSize = input.Size();
  if (inSize.isEmpty() || size.width() <= 0 || size.height() <= 0 || !(source.width() > 0) ||
      !(source.height() > 0))
    return {};
  const Box box = BoxFor(source, size, inSize);
  if (input.Format() != QImage::Format_RGB32) return ResampleAlpha(input, box, size, mode);
  std::optional<BoxRows> averaged;
  if (box.Averages()) averaged.emplace(input, box.region, box.bx, box.by);
  RowReader& in = averaged ? static_cast<RowReader&>(*averaged) : input;
  const QSize from = in.Size();
  Axis ax = MakeAxis(from.width(), box.src.left(), box.fx, size.width(), KernelFor(mode));
  AddQuads(ax);
  const Axis ay = MakeAxis(from.height(), box.src.top(), box.fy, size.height(), KernelFor(mode));

  QImage out = NewImage(size, QImage::Format_RGB32);
  if (out.isNull()) return {};
  // The rows resampled along x that the vertical pass still needs, in a ring: an output row reads
  // at most ay.taps consecutive input rows, and the first it reads never moves up.
  const size_t stride = size_t(size.width()) * 4;
  std::vector<uint8_t> ring(size_t(ay.taps) * stride);
  const auto slot = [&](int i) { return &ring[size_t(i % ay.taps) * stride]; };
  std::vector<int32_t> sums(stride);
  int made = 0;  // the input rows below this one are in the ring (or were never needed)
  for (int y = 0; y < size.height(); ++y) {
    if (stop.Asked()) return {};
    const int first = ay.first[size_t(y)];
    const int end = first + ay.counts[size_t(y)];
    for (made = std::max(made, first); made < end; ++made) {
      const uint8_t* line = in.Row(made);
      if (!line) return {};
      Horizontal(line, from.width(), ax, slot(made), size.width());
    }
    VerticalRow(slot, ay, y, sums, out.scanLine(y));
  }
  if (!in.Finish()) return {};
  MakeOpaque(out);
  return out;
}

qint64 ResampleMemory(QSize from, QSize to, bool deep) {
  // The ring of rows resampled along x (at most 4 times the last factor plus 2 taps, the box
  // average leaving a factor of 4 or less) and the box average's sums of one row, then the result.
  // A picture with alpha holds these rows as floats, and one input row besides. The weights: at
  // most 18 taps an output pixel of both axes, 32-bit, and along x again as 16-bit pairs by channel.
  const qint64 outRow = qint64(qMax(to.width(), 0)) * 16;
  const qint64 boxRow = qint64(qMax(from.width(), 0)) / 2 * 8 * 4 + qint64(qMax(from.width(), 0)) * 16;
  const qint64 weights =
      qint64(qMax(to.width(), 0)) * (18 * 4 + 20 * 8) + qint64(qMax(to.height(), 0)) * 18 * 4;
  return 20 * outRow + boxRow + weights + PixelMemory(to, deep);
}

}  // namespace vorlanta::imaging
