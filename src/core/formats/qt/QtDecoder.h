// Qt's image readers on a file in memory, for the types that have no reader of our own.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <optional>

#include "formats/PictureTypes.h"

namespace vorlanta::imaging {

// What Qt's reader of that format says of the header, read through the device.
std::optional<TypeHeader> QtMeasure(QIODevice& device, const char* qtFormat);

// The first frame or page in the stored orientation; null on failure.
QImage QtDecode(const QByteArray& bytes, const char* qtFormat);

}  // namespace vorlanta::imaging
