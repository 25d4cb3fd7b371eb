// The resolution a picture file states: the print size its pixels are meant for.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

namespace vorlanta::imaging {

enum class Format;  // imaging/PictureTypes.h

// In dots per inch across and down: the type's own field (a JPEG's JFIF density, a PNG's pHYs, a
// TIFF's or a BMP's resolution), else the EXIF's (exif: the block read from the file, where it
// was); empty when the file states none, or only an aspect ratio.
QSizeF FileResolution(const QByteArray& file, Format kind, const QByteArray& exif);

// What an output states for a source's resolution (PhotoMeta::dpi): it, or where it is empty the
// 96 dots per inch that outputs have always said. In dots per inch, and in dots per metre.
QSizeF OutputDpi(QSizeF dpi);
QSize OutputDotsPerMetre(QSizeF dpi);

}  // namespace vorlanta::imaging
