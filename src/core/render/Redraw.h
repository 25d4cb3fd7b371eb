// The high-quality draw that the thumbnail routines share.
#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <optional>

#include "imaging/Source.h"

namespace vorlanta::render {

// Part of the picture (in its stored coordinates) drawn bicubic into dest on a new canvas of the
// given size, which is filled first when a fill colour is given. Null when the picture cannot be
// decoded or the canvas cannot be made.
QImage Redraw(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
              std::optional<QRgb> fill = std::nullopt);

// The whole picture stretched over a new canvas of that size.
QImage RedrawWhole(const imaging::Source& loaded, QSize size);

// What Redraw and RedrawWhole with the same values hold besides the file's bytes, and the saved
// result saved with the encoder of its type (SavedMemory).
qint64 RedrawMemory(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
                    const imaging::PictureType* type);
qint64 RedrawWholeMemory(const imaging::Source& loaded, QSize size, const imaging::PictureType* type);

}  // namespace vorlanta::render
