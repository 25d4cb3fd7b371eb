// The program's own name, version and the two addresses of its maker, in one place.
#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace vorlanta::gui {

inline QString AppTitle() { return QStringLiteral("Vorlanta"); }
inline QString AppVersion() { return QStringLiteral("3.45"); }
// The product web page ("升级信息", "更多好工具！") and the support address of the About box.
inline QString WebPageAddress() { return QStringLiteral("https://vorlanta.example/"); }
inline QString SupportMailAddress() { return QStringLiteral("support@vorlanta.example"); }

// Opens the product web page in the default browser; a failure is not reported.
inline void OpenWebPage() { QDesktopServices::openUrl(QUrl(WebPageAddress())); }

}  // namespace vorlanta::gui
