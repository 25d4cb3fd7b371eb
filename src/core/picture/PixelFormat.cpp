/*
 * Turns images into the few layouts the engine works in, 32 or 64 bits a pixel, and lays
 * transparent ones over white. ToWorkingFormat sends deep formats through DeepWorkingFormat and
 * the others to RGB32 or ARGB32; ToEightBits narrows a deep image, and FlattenOntoWhite chains the
 * two for formats its row function cannot read. An alpha scan puts fully opaque images into the
 * format without alpha, which the flattening takes as the sign that there is nothing to blend.
 * NewImage supplies the buffers that are filled here pixel by pixel.
 */
#include "picture/PixelFormat.h"

#include <sys/mman.h>

#include <QColor>
#include <QColorSpace>
#include <QRgba64>
#include <climits>
#include <cstdlib>

namespace vorlanta::imaging {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeFrom = size_t(8) << 20;  // smaller images gain nothing measurable

void FreePixels(void* pixels) { std::free(pixels); }

}  // namespace

QImage NewImage(QSize size, QImage::Format format) {
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  if (size.width() <= 0 || size.height() <= 0 || depth <= 0) return {};
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 3 words or
  // 12 bytes.
  const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
  const qint64 bytes = bytesPerLine * size.height();
  if (bytesPerLine > INT_MAX || bytes < qint64(kHugeFrom)) return QImage(size, format);
  // aligned_alloc wants a size that is a multiple of the alignment, so 9 MiB become 10 MiB.
  const size_t rounded = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
  void* pixels = std::aligned_alloc(kHugePage, rounded);
  if (!pixels) return {};
#ifdef MADV_HUGEPAGE
  // Only a hint to the kernel: the memory is usable when it is refused, so the result is not
  // checked.
  madvise(pixels, rounded, MADV_HUGEPAGE);
#endif
  // The image does not copy the buffer; Qt calls FreePixels once the last image sharing it is
  // gone. The pixels are still uninitialised.
  return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), qsizetype(bytesPerLine), format,
                FreePixels, pixels);
}

namespace {
// Stops at the first pixel that is not opaque, so a full scan is paid for by opaque images alone.
// An image without rows counts as opaque.
bool AllOpaque(const QImage& argb) {
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0, width = argb.width(); x < width; ++x) {
      if (qAlpha(line[x]) != 255) return false;
    }
  }
  return true;
}

bool AllOpaque64(const QImage& rgba64) {
  for (int y = 0; y < rgba64.height(); ++y) {
    const QRgba64* line = reinterpret_cast<const QRgba64*>(rgba64.constScanLine(y));
    for (int x = 0, width = rgba64.width(); x < width; ++x) {
      if (line[x].alpha() != 65535) return false;
    }
  }
  return true;
}

QImage DeepWorkingFormat(QImage image) {
  const QImage::Format format = image.format();
  if (format == QImage::Format_RGBX64) return image;
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGBX64);
  if (format != QImage::Format_RGBA64) image = image.convertToFormat(QImage::Format_RGBA64);
  // Both formats have the same 64-bit layout, so relabelling converts no pixel.
  if (AllOpaque64(image)) image.reinterpretAsFormat(QImage::Format_RGBX64);
  return image;
}
}  // namespace

// Formats with more than 8 bits a colour channel, the 10-bit ones included; the rest can go to
// 32-bit pixels without losing colour precision.
bool IsDeep(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
      return true;
    default:
      return false;
  }
}

int WorkingPixelBytes(bool deep) { return deep ? 8 : 4; }

QImage ToEightBits(QImage image) {
  if (image.isNull() || !IsDeep(image.format())) return image;
  // Leaves one pixel layout for the loop below to read, and its format already tells whether the
  // alpha matters.
  image = DeepWorkingFormat(std::move(image));
  if (image.isNull()) return image;
  const bool opaque = image.format() == QImage::Format_RGBX64;
  QImage out = NewImage(image.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  if (out.isNull()) return out;
  // A new image starts without these, so they are carried over by hand.
  out.setDotsPerMeterX(image.dotsPerMeterX());
  out.setDotsPerMeterY(image.dotsPerMeterY());
  out.setColorSpace(image.colorSpace());
  for (int y = 0; y < image.height(); ++y) {
    const QRgba64* in = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0, width = image.width(); x < width; ++x) {
      const QRgba64 p = in[x];
      line[x] = qRgba(ToLevel8(p.red()), ToLevel8(p.green()), ToLevel8(p.blue()), ToLevel8(p.alpha()));
    }
  }
  return out;
}

QImage ToWorkingFormat(QImage image) {
  if (image.isNull()) return image;
  if (IsDeep(image.format())) return DeepWorkingFormat(std::move(image));
  const QImage::Format format = image.format();
  if (format == QImage::Format_RGB32) return image;
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  // Premultiplied pixels are made straight here too, as the working format with alpha is straight.
  if (format != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  // An alpha channel that is opaque throughout (common in PNG files) takes the opaque paths: the
  // same bytes read as RGB32.
  if (AllOpaque(image)) image.reinterpretAsFormat(QImage::Format_RGB32);
  return image;
}

bool HasTransparency(const QImage& image) {
  if (image.isNull() || !image.hasAlphaChannel()) return false;
  const QImage::Format format = image.format();
  if (IsDeep(format))
    return !AllOpaque64(format == QImage::Format_RGBA64 ? image
                                                        : image.convertToFormat(QImage::Format_RGBA64));
  // Both formats keep alpha in the same byte, so it can be read without undoing the
  // premultiplication.
  const bool argb = format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
  return !AllOpaque(argb ? image : image.convertToFormat(QImage::Format_ARGB32));
}

bool IsFlattenable(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

const QRgb* FlattenRowOntoWhite(const QImage& image, int y, QRgb* out) {
  return FlattenRowOntoWhite(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(),
                             image.format(), out);
}

// Use the returned pointer, not out: an RGB32 row is handed back as it is and out stays unwritten.
const QRgb* FlattenRowOntoWhite(const QRgb* in, int width, QImage::Format format, QRgb* out) {
  if (format == QImage::Format_RGB32) return in;
  const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
  for (int x = 0; x < width; ++x) {
    const QRgb p = in[x];
    const int a = qAlpha(p);
    if (a == 255) {
      out[x] = p;
      continue;
    }
    // Over opaque white: c + (255 - a) for premultiplied c, c * a / 255 + (255 - a) otherwise.
    const QRgb c = premultiplied ? p : qPremultiply(p);
    // Straight red 200 at alpha 128 premultiplies to 100, and a lift of 127 gives 227. A
    // premultiplied channel is at most its alpha, so the sum stays within 255; alpha 0 gives pure
    // white.
    const int lift = 255 - a;
    out[x] = qRgb(qRed(c) + lift, qGreen(c) + lift, qBlue(c) + lift);
  }
  return out;
}

QImage FlattenOntoWhite(const QImage& image) {
  const QImage source = IsFlattenable(image.format()) ? image : ToEightBits(ToWorkingFormat(image));
  if (source.isNull() || source.format() == QImage::Format_RGB32) return source;
  QImage flat = NewImage(source.size(), QImage::Format_RGB32);
  if (flat.isNull()) return flat;
  flat.setDotsPerMeterX(source.dotsPerMeterX());
  flat.setDotsPerMeterY(source.dotsPerMeterY());
  for (int y = 0; y < source.height(); ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
    // The result can be ignored because RGB32 sources have returned above, so the row is written
    // to out.
    FlattenRowOntoWhite(source, y, out);
  }
  return flat;
}

}  // namespace vorlanta::imaging
