#include "UnitAbout.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

#include "common/AppInfo.h"
#include "common/Messages.h"
#include "common/Pictures.h"

namespace vorlanta::gui {
namespace {

QString kSupport() { return QCoreApplication::translate("UnitAbout", "技术支持："); }
QString kSubject() { return QCoreApplication::translate("UnitAbout", "?subject=关于Vorlanta"); }
QString kOK() { return QCoreApplication::translate("UnitAbout", "确定"); }

}  // namespace

QString SupportMailUrl() { return QStringLiteral("mailto:") + SupportMailAddress() + kSubject(); }

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle(AppTitle());
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setFixedSize(259, 129);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(AppIconPixmap());
  Image1->setGeometry(16, 16, 32, 32);
  lblVersion = new QLabel(AppTitle() + QLatin1Char(' ') + AppVersion(), this);
  lblVersion->setObjectName("lblVersion");
  QFont bold = lblVersion->font();
  bold.setBold(true);
  lblVersion->setFont(bold);
  lblVersion->setGeometry(64, 18, 180, 20);
  Label1 = new QLabel(kSupport() + SupportMailAddress(), this);
  Label1->setObjectName("Label1");
  QFont underline = Label1->font();
  underline.setUnderline(true);
  Label1->setFont(underline);
  QPalette navy = Label1->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  Label1->setPalette(navy);
  Label1->setCursor(Qt::PointingHandCursor);
  // Under the icon, where the whole address fits the box's width.
  Label1->setGeometry(16, 58, 259 - 2 * 16, 20);
  // Reached by Tab like a link, and opened with Space or Enter, with a focus frame to show it.
  Label1->setFocusPolicy(Qt::StrongFocus);
  Label1->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted palette(highlight); }"));
  Label1->installEventFilter(this);
  Button1 = new QPushButton(kOK(), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(259 - 64 - 10, 129 - 23 - 10, 64, 23);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { done(2); });
}

void TfrmAbout::showEvent(QShowEvent* event) {
  CentreOnOwner(this);
  QDialog::showEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Label1Click();
    return true;
  }
  if (watched == Label1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
      Label1Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::Label1Click() { QDesktopServices::openUrl(QUrl(SupportMailUrl())); }

}  // namespace vorlanta::gui
