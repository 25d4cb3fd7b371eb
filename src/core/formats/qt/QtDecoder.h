// Qt's image readers on a file in memory, for the types that have no reader of our own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vorlanta::imaging {

// The first frame or page in the stored orientation; null on failure.
QImage QtDecode(const QByteArray& bytes, const char* qtFormat);

}  // namespace vorlanta::imaging
