#include "UiColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace vorlanta::jobs {
namespace {

// The system colours a stored value can name, by their number, as palette roles.
bool SystemRole(int number, QPalette::ColorRole& role) {
  switch (number) {
    case 5:
      role = QPalette::Base;
      return true;  // window background
    case 8:
      role = QPalette::WindowText;
      return true;  // window text
    case 13:
      role = QPalette::Highlight;
      return true;
    case 14:
      role = QPalette::HighlightedText;
      return true;
    case 15:
      role = QPalette::Button;
      return true;  // button face
    case 18:
      role = QPalette::ButtonText;
      return true;
    default:
      return false;
  }
}

}  // namespace

QRgb UiColorToRgb(UiColor color) {
  const quint32 bits = quint32(color);
  if ((bits >> 24) == 0xFF) {
    QPalette::ColorRole role;
    if (qGuiApp == nullptr || !SystemRole(int(bits & 0xFF), role)) return qRgb(0, 0, 0);
    return QGuiApplication::palette().color(role).rgb() | 0xFF000000u;
  }
  return qRgb(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

UiColor RgbToUiColor(QRgb rgb) { return UiColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)); }

}  // namespace vorlanta::jobs
