#include "Messages.h"

#include "AppInfo.h"

namespace vorlanta::gui {
namespace {

QMessageBox::StandardButton Show(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, AppTitle(), text, buttons, owner);
  box.setWindowModality(Qt::ApplicationModal);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowInformation(QWidget* owner, const QString& text) {
  Show(owner, QMessageBox::Information, text, QMessageBox::Ok);
}

void ShowQuestionNotice(QWidget* owner, const QString& text) {
  Show(owner, QMessageBox::Question, text, QMessageBox::Ok);
}

void ShowError(QWidget* owner, const QString& text) {
  Show(owner, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool AskYesNo(QWidget* owner, const QString& text) {
  return Show(owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CentreOnOwner(QWidget* dialog) {
  if (QWidget* owner = dialog->parentWidget())
    dialog->move(owner->frameGeometry().center() - dialog->rect().center());
}

}  // namespace vorlanta::gui
