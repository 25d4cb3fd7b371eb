// The small controls that the job tabs share: the labelled edit, the digit filter, the output
// folder row with its "..." path menu, and the affix row.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "jobs/JobValues.h"

namespace vorlanta::gui {

class JobHost;

// A one-line edit with its caption label; the label shows and hides with the edit.
class LabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  LabeledEdit(const QString& objectName, const QString& caption, QWidget* parent);
  QLabel* Label() const { return label_; }
  void setVisible(bool visible) override;

 private:
  QLabel* label_;
};

// Lets only the keys "0" to "9" through as typed characters; control keys (backspace, editing
// shortcuts) pass, and pasting is not filtered.
void InstallDigitFilter(QLineEdit* edit);

// A small button that reports any mouse button's press at once, with the point of the press;
// from the keyboard, Space, Enter and Return press it, with the point under its left edge.
class PathButton : public QToolButton {
  Q_OBJECT
 public:
  PathButton(const QString& objectName, QWidget* parent);

 signals:
  void PressedAt(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The output folder edit, its "..." button and the button's menu with "当前路径(&C)" and
// "选择目录(&B)".
class OutputRow : public QObject {
  Q_OBJECT
 public:
  struct Names {
    QString edit, button, menu, currentItem, browseItem;
  };
  OutputRow(const Names& names, const QString& caption, QWidget* parent);

  void SetHost(JobHost* host) { host_ = host; }
  LabeledEdit* Edit() const { return edit_; }
  PathButton* Button() const { return button_; }

  void CurrentDirClick();  // "当前路径(&C)"
  void BrowseClick();      // "选择目录(&B)"

 private:
  JobHost* host_ = nullptr;
  LabeledEdit* edit_;
  PathButton* button_;
  QMenu* menu_;
};

// "在原文件名后增加   ", the "后缀"/"前缀" list and the affix edit with the label "：".
class AffixRow {
 public:
  AffixRow(const QString& comboName, const QString& editName, const QString& affix, QWidget* parent);
  QLabel* Lead() const { return lead_; }
  QComboBox* Combo() const { return combo_; }
  LabeledEdit* Edit() const { return edit_; }

 private:
  QLabel* lead_;
  QComboBox* combo_;
  LabeledEdit* edit_;
};

// The small "..." button beside an edit.
QToolButton* SmallButton(const QString& objectName, QWidget* parent);

// A plain frame that reports clicks: the colour swatch of the fixed-size tab. It takes the focus
// like a button (a focus frame drawn inside it), and Space, Enter and Return click it.
class ClickFrame : public QFrame {
  Q_OBJECT
 public:
  explicit ClickFrame(QWidget* parent);
  void SetColor(QRgb color);  // the swatch's colour, opaque

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// The values of an output folder row and an affix row, as a job takes them.
jobs::OutputValues ReadOutput(const OutputRow& row, const AffixRow& affix);

}  // namespace vorlanta::gui
