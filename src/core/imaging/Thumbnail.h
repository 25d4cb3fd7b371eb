// Exact-size thumbnails by the fastest sound route.
#pragma once

#include <QImage>
#include <QSize>

#include "imaging/Source.h"
#include "picture/Picture.h"

namespace vorlanta::imaging {

// An exact-size thumbnail by the fastest sound route (reduced decode, then scaling).
// Null when the source is unreadable or a side of size is not positive.
QImage Thumbnail(const Source& source, QSize size);
QImage Thumbnail(const Picture& picture, QSize size, const Stop& stop = Stop());

// What Thumbnail(source, size) holds besides the file's bytes: the decode, then the scaling.
qint64 ThumbnailMemory(const Source& source, QSize size);

}  // namespace vorlanta::imaging
