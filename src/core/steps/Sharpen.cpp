#include "Sharpen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorlanta::steps {

namespace {

// The blur's weights from the centre out, summing to 1 over both sides.
std::vector<float> Kernel(double sigma) {
  const int reach = std::max(1, int(std::ceil(3 * sigma)));
  std::vector<float> weights(std::size_t(reach) + 1);
  double sum = 0;
  for (int i = 0; i <= reach; ++i) {
    weights[std::size_t(i)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    sum += i == 0 ? weights[0] : 2 * weights[std::size_t(i)];
  }
  for (float& w : weights) w = float(w / sum);
  return weights;
}

// T: the channel's type (quint8 in RGB32 and ARGB32, quint16 in RGBX64 and RGBA64); the three
// colour channels come first in either, alpha fourth (the 8-bit layouts are B, G, R, A in memory).
template <typename T>
bool Apply(QImage& image, const Unsharp& v, const imaging::Stop& stop) {
  constexpr double kMax = std::numeric_limits<T>::max();
  const int w = image.width(), h = image.height();
  const std::vector<float> k = Kernel(v.radius);
  const int reach = int(k.size()) - 1;
  // The horizontal pass into a picture of its own; the vertical pass reads it and writes the
  // result over the source, whose pixel is needed only where it is written.
  QImage across(image.size(), image.format());
  if (across.isNull()) return false;
  for (int y = 0; y < h; ++y) {
    if (stop.Asked()) return false;
    const T* in = reinterpret_cast<const T*>(image.constScanLine(y));
    T* out = reinterpret_cast<T*>(across.scanLine(y));
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float sum = k[0] * in[4 * x + c];
        for (int i = 1; i <= reach; ++i) {
          sum += k[std::size_t(i)] *
                 (float(in[4 * std::max(x - i, 0) + c]) + float(in[4 * std::min(x + i, w - 1) + c]));
        }
        out[4 * x + c] = T(std::lround(sum));
      }
    }
  }
  const double threshold = v.threshold * kMax / 255.0;
  std::vector<const T*> rows(std::size_t(2 * reach + 1));
  for (int y = 0; y < h; ++y) {
    if (stop.Asked()) return false;
    for (int i = -reach; i <= reach; ++i)
      rows[std::size_t(i + reach)] =
          reinterpret_cast<const T*>(across.constScanLine(std::clamp(y + i, 0, h - 1)));
    T* px = reinterpret_cast<T*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int at = 4 * x + c;
        float blur = k[0] * rows[std::size_t(reach)][at];
        for (int i = 1; i <= reach; ++i)
          blur += k[std::size_t(i)] *
                  (float(rows[std::size_t(reach - i)][at]) + float(rows[std::size_t(reach + i)][at]));
        const double diff = px[at] - double(blur);
        if (std::abs(diff) <= threshold) continue;
        px[at] = T(std::clamp(std::lround(px[at] + v.amount * diff), 0L, long(kMax)));
      }
    }
  }
  return true;
}

}  // namespace

bool UnsharpMask(QImage& image, const Unsharp& values, const imaging::Stop& stop) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return Apply<quint8>(image, values, stop);
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
      return Apply<quint16>(image, values, stop);
    default: {
      // Not a working format: sharpened in the nearest one.
      QImage working =
          image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      if (working.isNull() || !Apply<quint8>(working, values, stop)) return false;
      image = std::move(working);
      return true;
    }
  }
}

std::unique_ptr<Sharpen> Sharpen::Make(const Unsharp& values, imaging::Stop stop) {
  Unsharp v = values;
  v.amount = std::isfinite(v.amount) ? std::clamp(v.amount, 0.0, 10.0) : 0.0;
  v.radius = std::isfinite(v.radius) ? std::clamp(v.radius, 0.1, 100.0) : 1.0;
  v.threshold = std::clamp(v.threshold, 0, 255);
  return std::unique_ptr<Sharpen>(new Sharpen(v, std::move(stop)));
}

Hold Sharpen::Holds(QSize in, bool /*rows*/) const {
  // The horizontal pass's picture beside the one sharpened in place.
  return {imaging::PixelMemory(in), 0, 0};
}

std::optional<imaging::Outcome> Sharpen::Run(Flow& flow) const {
  if (values_.amount == 0) return std::nullopt;
  if (UnsharpMask(flow.picture.Pixels(), values_, stop_)) return std::nullopt;
  return imaging::Outcome::Failed(stop_.GaveUp() ? imaging::Failure::Stopped : imaging::Failure::TooLarge);
}

}  // namespace vorlanta::steps
