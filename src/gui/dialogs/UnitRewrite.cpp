#include "UnitRewrite.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>

#include "common/AppInfo.h"
#include "common/Messages.h"
#include "common/Pictures.h"

namespace vorlanta::gui {
namespace {

QString kQuestion() { return QCoreApplication::translate("UnitRewrite", "要创建的文件已存在，是否覆盖？"); }
QString kNoHint() { return QCoreApplication::translate("UnitRewrite", "不再提示"); }
QString kYesCaption() { return QCoreApplication::translate("UnitRewrite", "是"); }
QString kNoCaption() { return QCoreApplication::translate("UnitRewrite", "否"); }

}  // namespace

TfrmRewrite::TfrmRewrite(QWidget* parent) : QDialog(parent) {
  setObjectName("frmRewrite");
  setWindowTitle(AppTitle());
  // A title bar without a system menu: no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(257 + 10, 115 + 10);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setGeometry(5, 5, 257, 115);
  Image1 = new QLabel(panel);
  Image1->setObjectName("Image1");
  Image1->setPixmap(QuestionPixmap());
  Image1->setGeometry(12, 12, 32, 32);
  Label1 = new QLabel(kQuestion(), panel);
  Label1->setObjectName("Label1");
  Label1->setGeometry(54, 14, 196, 28);
  Label1->setWordWrap(true);
  ChkNoHint = new QCheckBox(kNoHint(), panel);
  ChkNoHint->setObjectName("ChkNoHint");
  ChkNoHint->setGeometry(54, 48, 180, 20);
  BtnYes = new QPushButton(kYesCaption(), panel);
  BtnYes->setObjectName("BtnYes");
  BtnYes->setGeometry(32, 78, 75, 25);
  BtnNo = new QPushButton(kNoCaption(), panel);
  BtnNo->setObjectName("BtnNo");
  BtnNo->setGeometry(150, 78, 75, 25);
  // Enter presses whichever of the two has the focus.
  BtnYes->setAutoDefault(true);
  BtnNo->setAutoDefault(true);
  setTabOrder(BtnYes, BtnNo);
  setTabOrder(BtnNo, ChkNoHint);
  connect(BtnYes, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(BtnNo, &QPushButton::clicked, this, [this] { done(kNo); });
}

void TfrmRewrite::showEvent(QShowEvent* event) {
  CentreOnOwner(this);
  QDialog::showEvent(event);
  BtnYes->setFocus();
}

void TfrmRewrite::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// Only "是" and "否" end the prompt (done() hides without a close event).
void TfrmRewrite::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace vorlanta::gui
