#include "JobTab.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ResultReasons.h"
#include "common/Messages.h"

namespace vorlanta::gui {
namespace {

QString kResultCaption() { return QCoreApplication::translate("JobTab", "执行结果"); }
QString kStopCaption() { return QCoreApplication::translate("JobTab", "停止(&S)"); }
QString kStopping() { return QCoreApplication::translate("JobTab", "正在停止…"); }
QString kClosing() { return QCoreApplication::translate("JobTab", "正在关闭…"); }
QString kFast() { return QCoreApplication::translate("JobTab", "快速创建"); }
QString kQuality() { return QCoreApplication::translate("JobTab", "高质量创建"); }

// The widgets of layout and of the widgets it holds, in the layouts' order.
void CollectInLayoutOrder(const QLayout* layout, QList<QWidget*>& widgets) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget()) {
      widgets.push_back(widget);
      if (widget->layout()) CollectInLayoutOrder(widget->layout(), widgets);
    } else if (const QLayout* inner = item->layout()) {
      CollectInLayoutOrder(inner, widgets);
    }
  }
}

}  // namespace

JobTab::JobTab(const Names& names, const QString& rulesCaption, int rulesWidth, int buttonWidth,
               QWidget* parent)
    : QWidget(parent),
      rulesBox_(new QGroupBox(rulesCaption, this)),
      buttonBox_(new QGroupBox(this)),
      resultBox_(new QGroupBox(kResultCaption(), this)),
      resultLog_(new QPlainTextEdit(resultBox_)),
      progress_(new QProgressBar(buttonBox_)) {
  setObjectName(names.tab);
  rulesBox_->setObjectName(names.rulesBox);
  buttonBox_->setObjectName(names.buttonBox);
  resultBox_->setObjectName(names.resultBox);
  resultLog_->setObjectName(names.resultLog);
  rulesBox_->setFixedWidth(rulesWidth);
  buttonBox_->setFixedWidth(buttonWidth);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  row->addWidget(rulesBox_);
  row->addWidget(buttonBox_);
  row->addWidget(resultBox_, 1);

  // Borderless, both scroll bars, no wrapping: one line per file.
  resultLog_->setFrameShape(QFrame::NoFrame);
  resultLog_->setReadOnly(true);
  resultLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  resultLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  resultLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The box is white on a light desktop; it follows the palette, so a dark one keeps it readable.
  resultLog_->setVisible(false);
  auto* resultLayout = new QVBoxLayout(resultBox_);
  resultLayout->setContentsMargins(2, 2, 2, 2);
  resultLayout->addWidget(resultLog_);

  auto* buttons = new QVBoxLayout(buttonBox_);
  buttons->setContentsMargins(6, 8, 6, 6);
  progress_->setObjectName(QStringLiteral("JobProgress"));
  progress_->setTextVisible(true);
  progress_->setFormat(QStringLiteral("%v/%m"));
  progress_->setVisible(false);
}

QPushButton* JobTab::AddStartButton(const QString& objectName, const QString& caption) {
  startButton_ = new QPushButton(caption, buttonBox_);
  startButton_->setObjectName(objectName);
  startCaption_ = caption;
  auto* buttons = static_cast<QVBoxLayout*>(buttonBox_->layout());
  buttons->insertWidget(0, startButton_);
  buttons->addWidget(progress_);
  return startButton_;
}

std::pair<QRadioButton*, QRadioButton*> JobTab::AddSpeedChoice(const QString& fastName,
                                                               const QString& qualityName, bool fast) {
  auto* fastButton = new QRadioButton(kFast(), buttonBox_);
  fastButton->setObjectName(fastName);
  auto* qualityButton = new QRadioButton(kQuality(), buttonBox_);
  qualityButton->setObjectName(qualityName);
  (fast ? fastButton : qualityButton)->setChecked(true);
  auto* buttons = static_cast<QVBoxLayout*>(buttonBox_->layout());
  buttons->insertWidget(1, fastButton);
  buttons->insertWidget(2, qualityButton);
  buttons->insertStretch(3, 1);
  return {fastButton, qualityButton};
}

void JobTab::BeginResults(bool clear) {
  if (clear) resultLog_->clear();
  resultLog_->setVisible(true);
}

void JobTab::AddResultLines(const QStringList& lines, const QStringList& reasons) {
  AppendResultLines(resultLog_, lines, reasons);
}

void JobTab::JobStateChanged(bool running, bool ownJob) {
  if (!startButton_) return;
  startButton_->setText(running && ownJob ? kStopCaption() : startCaption_);
  startButton_->setEnabled(!running || ownJob);
  progress_->setVisible(running && ownJob);
  if (running && ownJob) {
    progress_->setRange(0, 0);
    progress_->setValue(0);
  }
}

void JobTab::JobStopping(bool closing) {
  if (!startButton_) return;
  startButton_->setText(closing ? kClosing() : kStopping());
  startButton_->setEnabled(false);
}

void JobTab::Progress(int done, int total) {
  progress_->setRange(0, qMax(total, 1));
  progress_->setValue(qMin(done, qMax(total, 1)));
}

bool JobTab::LoadRadio(QRadioButton* button, bool selected) {
  if (selected) {
    button->setChecked(true);
  } else if (button->isChecked()) {
    // Unselecting the selected button of a group leaves the group without a choice.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
  return selected;
}

void JobTab::LoadIndex(QComboBox* combo, int value) { combo->setCurrentIndex(value != 0 ? 1 : 0); }

void JobTab::FocusField(const jobs::FieldRef& field) {
  if (QWidget* control = FieldControl(field)) control->setFocus();
}

void JobTab::OrderFocusByRows() {
  QList<QWidget*> widgets;
  CollectInLayoutOrder(layout(), widgets);
  // setTabOrder reads the chain as a ring and leaves alone what already follows round it: the tab
  // itself takes part for the while, so that the ring starts at it and the first control comes
  // first once the page joins the window's chain (else a control made early, the result log,
  // would lead).
  const Qt::FocusPolicy own = focusPolicy();
  setFocusPolicy(Qt::TabFocus);
  QWidget* previous = this;
  for (QWidget* widget : widgets) {
    if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
    setTabOrder(previous, widget);
    previous = widget;
  }
  setFocusPolicy(own);
  // The end of the constructor: every control that holds a value exists now.
  for (auto* edit : findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::textChanged, this, &JobTab::ValuesEdited);
  for (auto* box : findChildren<QAbstractButton*>())
    connect(box, &QAbstractButton::toggled, this, &JobTab::ValuesEdited);
  for (auto* combo : findChildren<QComboBox*>())
    connect(combo, &QComboBox::currentIndexChanged, this, &JobTab::ValuesEdited);
}

bool JobTab::StopIfRunning() {
  if (!host_ || !host_->JobRunning()) return false;
  host_->StopJob();
  return true;
}

}  // namespace vorlanta::gui
