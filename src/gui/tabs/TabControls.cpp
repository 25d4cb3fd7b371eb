/*
 * Implements the small input controls that the job tabs are built from, and reads them back as job
 * values. OutputRow ties an edit, a button and a menu together: a press on the button carries its
 * screen point to the menu, whose two items fill the edit through the host. The host is set after
 * construction, so both items check for it. Widgets belong to the parent passed in, and the caller
 * still has to place them in a layout. ReadOutput joins an output row and an affix row into one
 * value.
 */
#include "TabControls.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "JobHost.h"

namespace vorlanta::gui {
namespace {

QString kCurrentDir() { return QCoreApplication::translate("TabControls", "当前路径(&C)"); }
QString kBrowse() { return QCoreApplication::translate("TabControls", "选择目录(&B)"); }
// The trailing spaces belong to the lookup key, so a translation is found only while they stay
// exactly as they are.
QString kAffixLead() { return QCoreApplication::translate("TabControls", "在原文件名后增加   "); }
QString kSuffix() { return QCoreApplication::translate("TabControls", "后缀"); }
QString kPrefix() { return QCoreApplication::translate("TabControls", "前缀"); }
QString kAffixLabel() { return QCoreApplication::translate("TabControls", "："); }

class DigitFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the event before the edit sees it; everything else goes on to the
  // edit.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      if (text.size() == 1) {
        // Control characters are editing keys, not typed characters: backspace, Ctrl+V, and the
        // Delete key, whose text is DEL (0x7f).
        const QChar c = text.at(0);
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
        // Typing "7" passes and "a" is dropped. Keys without text, such as the arrows, never reach
        // this test.
        if (!control && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return true;
      }
    }
    if (event->type() == QEvent::InputMethod) {
      // What an input method commits (Chinese input, full-width digits) is typed text too.
      auto* input = static_cast<QInputMethodEvent*>(event);
      // A commit of "1a2" goes on as "12". Full-width digits lie outside "0" to "9" and are
      // dropped, not converted.
      QString digits;
      for (const QChar c : input->commitString()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
      }
      if (digits != input->commitString())
        input->setCommitString(digits, input->replacementStart(), input->replacementLength());
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

LabeledEdit::LabeledEdit(const QString& objectName, const QString& caption, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  setObjectName(objectName);
  // The buddy link lets a mnemonic in the caption move the focus to this edit.
  label_->setBuddy(this);
}

// show() and hide() also come through this virtual method, so the label follows them too.
void LabeledEdit::setVisible(bool visible) {
  QLineEdit::setVisible(visible);
  label_->setVisible(visible);
}

// The edit owns its filter, so the two are destroyed together.
void InstallDigitFilter(QLineEdit* edit) { edit->installEventFilter(new DigitFilter(edit)); }

PathButton::PathButton(const QString& objectName, QWidget* parent) : QToolButton(parent) {
  setObjectName(objectName);
  setText(QStringLiteral("..."));
  // Reached with Tab but not focused by a click, so opening the menu with the mouse leaves the
  // focus where it was.
  setFocusPolicy(Qt::TabFocus);
}

// The base class is not called, so a mouse press leads to PressedAt and not to the usual clicked
// signal.
void PathButton::mousePressEvent(QMouseEvent* event) {
  // Left, right or middle: the menu opens on the press, not on the release.
  emit PressedAt(mapToGlobal(event->position().toPoint()));
  event->accept();
}

void PathButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
      emit PressedAt(mapToGlobal(rect().bottomLeft()));
      event->accept();
      return;
    default:
      QToolButton::keyPressEvent(event);
  }
}

OutputRow::OutputRow(const Names& names, const QString& caption, QWidget* parent)
    : QObject(parent),
      edit_(new LabeledEdit(names.edit, caption, parent)),
      button_(new PathButton(names.button, parent)),
      menu_(new QMenu(parent)) {
  menu_->setObjectName(names.menu);
  QAction* current = menu_->addAction(kCurrentDir(), this, &OutputRow::CurrentDirClick);
  current->setObjectName(names.currentItem);
  QAction* browse = menu_->addAction(kBrowse(), this, &OutputRow::BrowseClick);
  browse->setObjectName(names.browseItem);
  // popup() returns at once, unlike exec(), so the press handler finishes while the menu is still
  // open.
  connect(button_, &PathButton::PressedAt, menu_, [this](const QPoint& at) { menu_->popup(at); });
}

void OutputRow::CurrentDirClick() {
  // Cleared first, so without a host the edit ends up empty instead of keeping an old folder.
  edit_->clear();
  if (host_) edit_->setText(host_->SelectedTreeFolder());
}

void OutputRow::BrowseClick() {
  if (!host_) return;
  const QString chosen = host_->BrowseFolder();
  // An empty answer leaves the folder already in the edit untouched.
  if (!chosen.isEmpty()) edit_->setText(chosen);
}

AffixRow::AffixRow(const QString& comboName, const QString& editName, const QString& affix, QWidget* parent)
    : lead_(new QLabel(kAffixLead(), parent)),
      combo_(new QComboBox(parent)),
      edit_(new LabeledEdit(editName, kAffixLabel(), parent)) {
  combo_->setObjectName(comboName);
  // The order is fixed: ReadOutput takes index 1 as the prefix, and tabs may store the index in
  // the settings.
  combo_->addItems({kSuffix(), kPrefix()});
  edit_->setText(affix);
}

QToolButton* SmallButton(const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setText(QStringLiteral("..."));
  button->setFixedWidth(22);
  return button;
}

ClickFrame::ClickFrame(QWidget* parent) : QFrame(parent) { setFocusPolicy(Qt::StrongFocus); }

void ClickFrame::SetColor(QRgb color) {
  QPalette shown = palette();
  // The OR forces full opacity: 0x00336699 becomes 0xFF336699.
  shown.setColor(QPalette::Window, QColor::fromRgb(color | 0xFF000000u));
  setPalette(shown);
}

void ClickFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked();
  QFrame::mousePressEvent(event);
}

void ClickFrame::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
      event->accept();
      emit Clicked();
      return;
    default:
      QFrame::keyPressEvent(event);
  }
}

// The focus ring in the highlight colour: a style's faint focus frame would vanish on a swatch
// of any colour.
void ClickFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the ring inside: in a
  // frame 100 wide the left side covers 0 to 2 and the right side 98 to 100.
  painter.drawRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1));
}

jobs::OutputValues ReadOutput(const OutputRow& row, const AffixRow& affix) {
  jobs::OutputValues values;
  values.folder = row.Edit()->text();
  values.affix = affix.Edit()->text();
  // Any index other than 1, including -1 for no selection, counts as the suffix.
  values.position =
      affix.Combo()->currentIndex() == 1 ? jobs::AffixPosition::Prefix : jobs::AffixPosition::Suffix;
  return values;
}

}  // namespace vorlanta::gui
