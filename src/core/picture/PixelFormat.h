// The pixel layouts the imaging layer works in, and conversions between them and the encoders.
#pragma once

#include <QImage>

namespace vorlanta::imaging {

// A new image with uninitialised pixels. Large ones get memory the kernel may back with huge
// pages: mapping a photograph 4 KB at a time cost more than decoding it, with many workers.
QImage NewImage(QSize size, QImage::Format format);

// RGB32 when the picture is opaque (an alpha channel opaque throughout included), straight (not
// premultiplied) ARGB32 otherwise: a copy, a crop or a re-encode keeps every colour exactly, the one
// under alpha 0 too. What blends or resamples premultiplies with more precision on the way (Canvas,
// Resample). A picture of more than 8 bits a channel (grey included) keeps 16: RGBX64 when opaque,
// straight RGBA64 otherwise.
QImage ToWorkingFormat(QImage image);

// True for layouts of more than 8 bits a channel.
bool IsDeep(QImage::Format format);
// The bytes a pixel of a picture in the working format takes: 8 when deep, else 4.
int WorkingPixelBytes(bool deep);

// The picture in the 8-bit working format (RGB32 or straight ARGB32), each channel of a deep one
// rounded once to its nearest level; an 8-bit one as it is. For what holds 8 bits only.
QImage ToEightBits(QImage image);
// One 16-bit channel rounded to its nearest 8-bit level, and an 8-bit one widened exactly.
constexpr int ToLevel8(int v) { return (v * 255 + 32767) / 65535; }
constexpr quint16 ToLevel16(int v) { return quint16(v * 257); }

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
