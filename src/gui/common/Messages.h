// Message boxes of the program: owned by the given window, captioned with the program's title.
#pragma once

#include <QMessageBox>
#include <QString>

namespace vorlanta::gui {

void ShowInformation(QWidget* owner, const QString& text);
void ShowQuestionNotice(QWidget* owner, const QString& text);  // question icon, OK only
void ShowError(QWidget* owner, const QString& text);
bool AskYesNo(QWidget* owner, const QString& text);  // question icon, 是/否
// Centres a dialog on the window that owns it, at every showing.
void CentreOnOwner(QWidget* dialog);

}  // namespace vorlanta::gui
