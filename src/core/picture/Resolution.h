// The resolution a picture file states: the print size its pixels are meant for.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

namespace vorlanta::imaging {

// A resolution read from a file: dots per inch across and down, empty unless both are positive.
QSizeF ResolutionOf(double x, double y);
// Dots per metre as dots per inch; near a whole number (300 dpi is stored as 11811, 299.9994 dpi),
// that number.
double InchesOfDotsPerMetre(double perMetre);

// What an output states for a source's resolution (PhotoMeta::dpi): it, or where it is empty the
// 96 dots per inch that outputs have always said. In dots per inch, and in dots per metre.
QSizeF OutputDpi(QSizeF dpi);
QSize OutputDotsPerMetre(QSizeF dpi);

}  // namespace vorlanta::imaging
