/*
 * Converts the resolution of a picture between dots per inch and dots per metre, with an empty
 * size standing for none.
 */
#include "picture/Resolution.h"

#include <algorithm>
#include <cmath>

namespace vorlanta::imaging {
namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;

}  // namespace

QSizeF ResolutionOf(double x, double y) { return x > 0 && y > 0 ? QSizeF(x, y) : QSizeF(); }

double InchesOfDotsPerMetre(double perMetre) {
  const double dpi = perMetre / kInchesPerMetre;
  return std::abs(dpi - std::round(dpi)) < 0.05 ? std::round(dpi) : dpi;
}

QSizeF OutputDpi(QSizeF dpi) { return dpi.isEmpty() ? QSizeF(96, 96) : dpi; }

QSize OutputDotsPerMetre(QSizeF dpi) {
  const QSizeF out = OutputDpi(dpi) * kInchesPerMetre;
  // The cap keeps a huge value inside an int; 96 dpi gives 3780.
  return QSize(int(std::min(std::round(out.width()), 2e9)), int(std::min(std::round(out.height()), 2e9)));
}

}  // namespace vorlanta::imaging
