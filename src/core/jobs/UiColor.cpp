/*
 * Swaps the byte order between stored colours and QRgb, whose lowest byte is blue: stored 0x0000FF
 * becomes 0xFFFF0000, opaque red.
 */
#include "UiColor.h"

namespace vorlanta::jobs {

bool IsSystemColor(UiColor color) { return (quint32(color) >> 24) == 0xFF; }

QRgb UiColorToRgb(UiColor color) {
  if (IsSystemColor(color)) return qRgb(0, 0, 0);
  const quint32 bits = quint32(color);
  return qRgb(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

UiColor RgbToUiColor(QRgb rgb) { return UiColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)); }

}  // namespace vorlanta::jobs
