#include "AppSetup.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "common/AppInfo.h"
#include "common/Messages.h"
#include "common/Pictures.h"

namespace vorlanta::gui {

void SetUpApplication(QApplication& app) {
  app.setApplicationName(AppTitle());
  app.setApplicationVersion(AppVersion());
  app.setWindowIcon(AppIcon());
  // Simplified Chinese glyphs whatever the locale; 12 pixels lets every caption of the tabs fit
  // at the designed window size.
  QFont font = app.font();
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback"),
                    QStringLiteral("DejaVu Sans")});
  font.setPixelSize(12);
  app.setFont(font);
  // 是(Y) / 否(N) on the standard buttons.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
}

QString ErrorText(const std::exception& error) {
  QString text = QString::fromLocal8Bit(error.what());
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowError(activeWindow(), ErrorText(error));
  }
  return false;
}

}  // namespace vorlanta::gui
