#include "AppSetup.h"

#include <QAbstractSpinBox>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/AppInfo.h"
#include "common/Messages.h"
#include "common/Pictures.h"
#include "settings/Language.h"

namespace vorlanta::gui {
namespace {

// Alt with a letter is an accelerator or nothing: one that no menu or button took must not type
// its letter into a text box, as Qt's edits would. Ctrl+Alt stays, since some keyboards type
// characters with it (AltGr).
class AltLetterFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (modifiers != Qt::AltModifier || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
    return qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
           qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched);
  }
};

}  // namespace

void SetUpApplication(QApplication& app, settings::Language language) {
  app.installEventFilter(new AltLetterFilter(&app));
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
  settings::InstallTranslations(app, language);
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
