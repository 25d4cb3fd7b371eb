// TfrmAbout: the program's name and version and the support mail link.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vorlanta::gui {

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent);

  void Label1Click();

  QLabel* Image1;
  QLabel* lblVersion;
  QLabel* Label1;
  QPushButton* Button1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The address the support link opens: "mailto:", the support address and the subject.
QString SupportMailUrl();

}  // namespace vorlanta::gui
