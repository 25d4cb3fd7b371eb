// The two pixel layouts the imaging layer works in, and conversions between them and the encoders.
#pragma once

#include <QImage>

namespace vorlanta::imaging {

// RGB32 when the picture is opaque, premultiplied ARGB32 otherwise: the layouts that the painter
// and the resampler handle natively.
QImage ToWorkingFormat(QImage image);

// True when some pixel is not fully opaque (a format with an alpha channel can still be opaque).
bool HasTransparency(const QImage& image);

// The working format, as RGB32 when no pixel is transparent: encoders then store no alpha channel.
QImage DropOpaqueAlpha(const QImage& image);

// An opaque RGB32 copy with every pixel composited onto white (for formats without alpha).
QImage FlattenOntoWhite(const QImage& image);

}  // namespace vorlanta::imaging
