// Rounding of fitted sizes and of alpha values: to the nearest integer, an exact half to the even one.
#pragma once

#include <QtGlobal>
#include <cmath>

namespace vorlanta::steps {

inline qint64 RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  qint64 result = static_cast<qint64>(floor);
  if (diff > 0.5 || (diff == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

}  // namespace vorlanta::steps
