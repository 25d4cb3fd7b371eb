// The watermark job's values turned into its steps' arguments, and its routes: a line of text or a
// picture drawn onto a picture, which keeps its size and type. The output may be the source
// itself; the save is atomic either way.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRgb>
#include <QString>

#include "JobValues.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "picture/Canvas.h"

namespace vorlanta::jobs {

// Round(opacity x 255 / 100), an exact half to the even neighbour: 50 gives 128, 1 gives 3.
int TextAlpha(int opacity);

// The text colour: the font colour's red, green and blue with the alpha of the opacity.
QRgb TextColor(UiColor color, int opacity);

// The font of the text watermark, its size in points; the character set plays no part.
QFont WatermarkFont(const FontValues& font);

// A picture narrower than minWidth (when minWidth >= 0) gets no mark and fails as Skipped.
imaging::Outcome TextWatermark(const imaging::RunContext& run, const QString& source, const QString& output,
                               const QString& text, int minWidth, bool bottomRight, bool allowOverwrite,
                               QPointF offset, QRgb argb, const QFont& font);
// An unreadable watermark picture fails rather than giving an unmarked copy.
imaging::Outcome PictureWatermark(const imaging::RunContext& run, const QString& source,
                                  const QString& output, const QString& picturePath, int minWidth,
                                  bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix);

}  // namespace vorlanta::jobs
