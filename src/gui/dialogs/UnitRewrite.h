// TfrmRewrite, the overwrite prompt: "是" or "否", and "不再提示", whose tick stays between
// showings. It has no close box and ignores Esc.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vorlanta::gui {

class TfrmRewrite : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRewrite(QWidget* parent);

  static constexpr int kYes = 6;
  static constexpr int kNo = 7;

  QLabel* Image1;
  QLabel* Label1;
  QCheckBox* ChkNoHint;
  QPushButton* BtnYes;
  QPushButton* BtnNo;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}
};

}  // namespace vorlanta::gui
