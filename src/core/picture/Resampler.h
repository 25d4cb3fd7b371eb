// Scaling of pictures with antialiasing: a separable convolution in two one-dimensional passes
// whose kernel widens with the reduction (area average, triangle or Catmull-Rom cubic).
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include "picture/Canvas.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

// The part source (pixel coordinates of image, may be fractional) scaled to exactly size, in the
// working format of the image (RGB32, or straight ARGB32 for a picture with alpha, which is
// resampled premultiplied in float, as deep pictures are: RGBX64 or RGBA64 in, the same out). A part of whole
// pixels at its own size is copied as it is. Null when nothing sensible can be produced, or when
// stop is asked (between rows).
QImage Resample(const QImage& image, const QRectF& source, QSize size, Interpolation mode,
                const Stop& stop = Stop());

class RowReader;
// The same from rows as they are read: only the rows that the part and its kernel reach are
// asked for, each once, and held no longer than the kernel needs them. The reader is finished
// (Finish) at the end; null when it fails.
QImage Resample(RowReader& rows, const QRectF& source, QSize size, Interpolation mode,
                const Stop& stop = Stop());

// The passes that opaque 8-bit pictures take: the widest the processor has (AVX2, found at run
// time), or the SSE2 ones alone. Both give the same pixels; the choice is for comparing them.
enum class ResamplerPasses { Widest, Baseline };
void UseResamplerPasses(ResamplerPasses passes);

// What scaling a picture of one size to another holds at most besides the source: the resampler's
// intermediate pictures and the result (16 bits a channel when deep).
qint64 ResampleMemory(QSize from, QSize to, bool deep = false);

}  // namespace vorlanta::imaging
