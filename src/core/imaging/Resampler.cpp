#include "imaging/Resampler.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

// Above this factor most of the shrinking is an exact box average: pixman's cost grows with the
// kernel width, and the cubic kernel only needs to do the last factor of two to four.
constexpr double kBoxAbove = 4.0;
constexpr int kSubsampleBits = 6;
constexpr double kBilinearUpTo = 2.0;

struct PixmanImage {
  pixman_image_t* p = nullptr;
  explicit PixmanImage(pixman_image_t* image) : p(image) {}
  ~PixmanImage() {
    if (p) pixman_image_unref(p);
  }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;
};

// Rows top to top + height of image as a pixman source. pixman only reads a source, so sharing
// the bits without a copy is safe.
pixman_image_t* Wrap(const QImage& image, int top, int height) {
  const pixman_format_code_t format =
      image.format() == QImage::Format_RGB32 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
  return pixman_image_create_bits(format, image.width(), height,
                                  reinterpret_cast<uint32_t*>(const_cast<uchar*>(image.constScanLine(top))),
                                  int(image.bytesPerLine()));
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

struct AxisKernel {
  pixman_kernel_t reconstruct;
  pixman_kernel_t sample;
  double scale;
};

AxisKernel KernelFor(Interpolation mode, double factor) {
  const pixman_kernel_t shape =
      mode == Interpolation::HighQualityBicubic ? PIXMAN_KERNEL_CUBIC : PIXMAN_KERNEL_LINEAR;
  // Shrinking: the widened sample kernel does the antialiasing. Enlarging: plain interpolation.
  if (factor > 1.0) return {PIXMAN_KERNEL_BOX, shape, factor};
  return {shape, PIXMAN_KERNEL_IMPULSE, 1.0};
}

// out(x, y) = rows top to top + height of in, sampled with filter at (x * fx + ox, y * fy + oy):
// pixel centres mapped to pixel centres, edges padded.
bool Composite(const QImage& in, int top, int height, QImage& out, double fx, double fy, double ox, double oy,
               pixman_filter_t filter, const pixman_fixed_t* params, int count) {
  PixmanImage src(Wrap(in, top, height));
  PixmanImage dst(pixman_image_create_bits(PIXMAN_a8r8g8b8, out.width(), out.height(),
                                           reinterpret_cast<uint32_t*>(out.bits()), int(out.bytesPerLine())));
  if (!src.p || !dst.p) return false;
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(fx);
  transform.matrix[1][1] = pixman_double_to_fixed(fy);
  transform.matrix[0][2] = pixman_double_to_fixed(ox);
  transform.matrix[1][2] = pixman_double_to_fixed(oy);
  if (!pixman_image_set_transform(src.p, &transform)) return false;
  pixman_image_set_repeat(src.p, PIXMAN_REPEAT_PAD);
  if (!pixman_image_set_filter(src.p, filter, params, count)) return false;
  pixman_image_composite32(PIXMAN_OP_SRC, src.p, nullptr, dst.p, 0, 0, 0, 0, 0, 0, out.width(), out.height());
  return true;
}

// One separable-convolution pass of the kernels.
bool Pass(const QImage& in, int top, int height, QImage& out, const AxisKernel& kx, const AxisKernel& ky,
          double fx, double fy, double ox, double oy) {
  int count = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(kx.scale), pixman_double_to_fixed(ky.scale), kx.reconstruct,
      ky.reconstruct, kx.sample, ky.sample,
      kx.sample == PIXMAN_KERNEL_IMPULSE && fx == 1.0 ? 0 : kSubsampleBits,
      ky.sample == PIXMAN_KERNEL_IMPULSE && fy == 1.0 ? 0 : kSubsampleBits);
  if (!params) return false;
  const bool done =
      Composite(in, top, height, out, fx, fy, ox, oy, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  free(params);
  return done;
}

bool Bilinear(const QImage& image, QImage& out, double fx, double fy, double ox, double oy) {
  return Composite(image, 0, image.height(), out, fx, fy, ox, oy, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

// The kernels' overshoot can leave a colour above its alpha, or an opaque picture not quite opaque.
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

  if (mode == Interpolation::Default && fx <= kBilinearUpTo && fy <= kBilinearUpTo) {
    // The library default is plain bilinear sampling: what is left after a reduced decode or a
    // box average is at most a factor of two, and pixman's own bilinear path is several times
    // faster than its convolution (a sixth of a fast thumbnail's time went there).
    QImage out = NewImage(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || !Bilinear(image, out, fx, fy, src.left(), src.top())) return {};
    Repair(out, opaque);
    if (opaque) out.reinterpretAsFormat(QImage::Format_RGB32);
    return out;
  }

  const AxisKernel kx = KernelFor(mode, fx);
  const AxisKernel ky = KernelFor(mode, fy);
  const AxisKernel identity{PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE, 1.0};

  // Horizontal pass over just the rows that the vertical pass will read.
  const double reachY = 2.0 * std::max(fy, 1.0) + 2.0;
  const int top = std::clamp(int(std::floor(src.top() - reachY)), 0, image.height() - 1);
  const int bottom = std::clamp(int(std::ceil(src.bottom() + reachY)), top + 1, image.height());
  QImage rows = NewImage(QSize(size.width(), bottom - top), QImage::Format_ARGB32_Premultiplied);
  if (rows.isNull()) return {};
  if (!Pass(image, top, bottom - top, rows, kx, identity, fx, 1.0, src.left(), 0.0)) return {};

  QImage out = NewImage(size, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull() || !Pass(rows, 0, rows.height(), out, identity, ky, 1.0, fy, 0.0, src.top() - top))
    return {};
  Repair(out, opaque);
  if (opaque) out.reinterpretAsFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace vorlanta::imaging
