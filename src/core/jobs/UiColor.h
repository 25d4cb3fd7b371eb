// Colours as the window stores them (red in the lowest byte, system colours by number).
#pragma once

#include <QRgb>

#include "JobValues.h"

namespace vorlanta::jobs {

// The colour's red, green and blue with alpha 255; a system colour gives the application palette's
// colour of that role (black where there is no application or no matching role).
QRgb UiColorToRgb(UiColor color);

// The stored form of an ordinary colour: red lowest, then green, then blue, top byte 0.
UiColor RgbToUiColor(QRgb rgb);

}  // namespace vorlanta::jobs
