// The program's own name, version and the two addresses of its maker, in one place.
#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "Version.h"

namespace vorlanta::gui {

inline QString AppTitle() { return QStringLiteral("Vorlanta"); }
inline QString AppVersion() { return QString::fromLatin1(kVersion); }
// The product web page ("升级信息", "更多好工具！"), set when the program is built; empty for none,
// and then the two commands are disabled. The support address of the About box.
inline QString WebPageAddress() { return QString::fromUtf8(kWebPage); }
inline QString SupportMailAddress() { return QStringLiteral("support@vorlanta.example"); }

// Opens the product web page in the default browser; a failure is not reported.
inline void OpenWebPage() {
  if (!WebPageAddress().isEmpty()) QDesktopServices::openUrl(QUrl(WebPageAddress()));
}

}  // namespace vorlanta::gui
