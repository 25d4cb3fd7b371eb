// The two pixel layouts the imaging layer works in, and conversions between them and the encoders.
#pragma once

#include <QImage>

namespace vorlanta::imaging {

// A new image with uninitialised pixels. Large ones get memory the kernel may back with huge
// pages: mapping a photograph 4 KB at a time cost more than decoding it, with many workers.
QImage NewImage(QSize size, QImage::Format format);

// RGB32 when the picture is opaque (an alpha channel opaque throughout included), straight (not
// premultiplied) ARGB32 otherwise: a copy, a crop or a re-encode keeps every colour exactly, the one
// under alpha 0 too. What blends or resamples premultiplies with more precision on the way (Canvas,
// Resample).
QImage ToWorkingFormat(QImage image);

// True when some pixel is not fully opaque (a format with an alpha channel can still be opaque).
bool HasTransparency(const QImage& image);

// An opaque RGB32 copy with every pixel composited onto white (for formats without alpha).
QImage FlattenOntoWhite(const QImage& image);

// Row y of image composited onto white into out (image.width() pixels). image must be RGB32,
// ARGB32 or premultiplied ARGB32. Returns the row itself, without copying, when it is RGB32.
const QRgb* FlattenRowOntoWhite(const QImage& image, int y, QRgb* out);
// The same for a row of width pixels in the given layout.
const QRgb* FlattenRowOntoWhite(const QRgb* in, int width, QImage::Format format, QRgb* out);

// The layouts FlattenRowOntoWhite takes.
bool IsFlattenable(QImage::Format format);

}  // namespace vorlanta::imaging
