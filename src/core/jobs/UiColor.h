// Colours as the window stores them (red in the lowest byte, system colours by number).
#pragma once

#include <QRgb>

#include "JobValues.h"

namespace vorlanta::jobs {

// A value with the top byte FF names a system colour by its lowest byte.
bool IsSystemColor(UiColor color);

// The colour's red, green and blue with alpha 255. The engine reads no desktop: a front end
// resolves a system colour into an ordinary one before the job (one still left gives black).
QRgb UiColorToRgb(UiColor color);

// The stored form of an ordinary colour: red lowest, then green, then blue, top byte 0.
UiColor RgbToUiColor(QRgb rgb);

}  // namespace vorlanta::jobs
