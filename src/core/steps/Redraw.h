// The high-quality draw of a source that the resize and crop steps share.
#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <optional>

#include "imaging/Source.h"

namespace vorlanta::steps {

// Part of the picture (in its stored coordinates) drawn bicubic into dest on a new canvas of the
// given size, which is filled first when a fill colour is given. Null when the picture cannot be
// decoded or the canvas cannot be made.
QImage Redraw(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest,
              std::optional<QRgb> fill = std::nullopt);

// The whole picture stretched over a new canvas of that size.
QImage RedrawWhole(const imaging::Source& loaded, QSize size);

// What Redraw and RedrawWhole with the same values hold besides the file's bytes while they draw:
// the decode, the canvas (and its turn) and the resampler's pictures.
qint64 RedrawMemory(const imaging::Source& loaded, const QRectF& part, QSize canvas, const QRectF& dest);
qint64 RedrawWholeMemory(const imaging::Source& loaded, QSize size);

}  // namespace vorlanta::steps
