// The watermark job's values turned into the routines' arguments.
#pragma once

#include <QFont>
#include <QRgb>

#include "JobValues.h"

namespace vorlanta::jobs {

// Round(opacity x 255 / 100), an exact half to the even neighbour: 50 gives 128, 1 gives 3.
int TextAlpha(int opacity);

// The text colour: the font colour's red, green and blue with the alpha of the opacity.
QRgb TextColor(UiColor color, int opacity);

// The font of the text watermark, its size in points; the character set plays no part.
QFont WatermarkFont(const FontValues& font);

}  // namespace vorlanta::jobs
