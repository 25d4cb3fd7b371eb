// Readable Qt values in test failures.
#pragma once

#include <QSize>
#include <QString>
#include <ostream>

#include "jobs/FieldRef.h"

// Lets GoogleTest print these values readably in failures. It finds PrintTo by argument-dependent
// lookup, so each overload must stay in its type's own namespace.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << 'x' << size.height(); }

namespace vorlanta::jobs {
inline void PrintTo(const FieldRef& field, std::ostream* os) {
  if (field.IsNone())
    *os << "no field";
  else
    *os << "a field";
}
}  // namespace vorlanta::jobs
