#include "PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace vorlanta::gui {
namespace {

constexpr int kTextPadding = 10;

// A caption as drawn: an accelerator's "&" is an underline, "&&" one "&".
QString ShownText(QString caption) {
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == QLatin1Char('&')) caption.remove(i, 1);
  return caption;
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::TabFocus);
}

void TabStrip::AddTab(const QString& caption) {
  captions_.append(caption);
  updateGeometry();
  update();
}

void TabStrip::SetCurrent(int index) {
  if (index < 0 || index >= captions_.size()) index = -1;
  if (index == current_) return;
  current_ = index;
  updateGeometry();
  update();
  emit CurrentChanged(current_);
}

int TabStrip::TabWidth(int index) const {
  // The style draws the caption inside its own tab margins: asked for them, as a tab bar does, so
  // that no caption (the longer English ones least of all) is cut.
  QStyleOptionTab option;
  option.initFrom(this);
  option.text = captions_[index];
  option.shape = QTabBar::RoundedNorth;
  const QSize content(fontMetrics().horizontalAdvance(ShownText(captions_[index])) +
                          style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this),
                      TabHeight());
  return qMax(
      style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width(),
      content.width() - style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this) + 2 * kTextPadding);
}

int TabStrip::TabHeight() const { return fontMetrics().height() + 8; }

QVector<QRect> TabStrip::Layout(int width) const {
  // Fill rows left to right.
  QVector<int> rowOf(captions_.size());
  QVector<int> xOf(captions_.size());
  int row = 0, x = 0;
  for (int i = 0; i < captions_.size(); ++i) {
    const int w = TabWidth(i);
    if (x > 0 && x + w > width) {
      ++row;
      x = 0;
    }
    rowOf[i] = row;
    xOf[i] = x;
    x += w;
  }
  const int rows = captions_.isEmpty() ? 0 : row + 1;
  // The row holding the current tab moves to the bottom, touching the page, as row tabs do.
  const int currentRow = current_ >= 0 ? rowOf[current_] : rows - 1;
  QVector<QRect> rects(captions_.size());
  const int h = TabHeight();
  for (int i = 0; i < captions_.size(); ++i) {
    int visualRow = rowOf[i];
    if (visualRow == currentRow)
      visualRow = rows - 1;
    else if (visualRow > currentRow)
      visualRow -= 1;
    rects[i] = QRect(xOf[i], visualRow * h, TabWidth(i), h);
  }
  return rects;
}

int TabStrip::Rows() const {
  int rows = 0;
  for (const QRect& r : Layout(width())) rows = qMax(rows, r.bottom() / TabHeight() + 1);
  return rows;
}

int TabStrip::heightForWidth(int width) const {
  int bottom = 0;
  for (const QRect& r : Layout(width)) bottom = qMax(bottom, r.bottom() + 1);
  return qMax(bottom, TabHeight());
}

QSize TabStrip::sizeHint() const { return QSize(200, heightForWidth(width() > 0 ? width() : 800)); }

QSize TabStrip::minimumSizeHint() const { return QSize(50, heightForWidth(width() > 0 ? width() : 800)); }

void TabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (heightForWidth(width()) != height()) {
    setFixedHeight(heightForWidth(width()));
  }
}

void TabStrip::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const QVector<QRect> rects = Layout(width());
  for (int pass = 0; pass < 2; ++pass) {  // the selected tab last, over its neighbours
    for (int i = 0; i < captions_.size(); ++i) {
      if ((i == current_) != (pass == 1)) continue;
      QStyleOptionTab option;
      option.initFrom(this);
      option.rect = rects[i];
      option.text = captions_[i];
      option.shape = QTabBar::RoundedNorth;
      option.position = QStyleOptionTab::Middle;
      if (i == current_) {
        option.state |= QStyle::State_Selected;
        if (hasFocus()) option.state |= QStyle::State_HasFocus;
      } else {
        option.state &= ~QStyle::State_HasFocus;
      }
      painter.drawControl(QStyle::CE_TabBarTab, option);
    }
  }
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QVector<QRect> rects = Layout(width());
  for (int i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(event->position().toPoint())) {
      SetCurrent(i);
      return;
    }
  }
}

void TabStrip::Step(int delta, bool wrap) {
  const int count = captions_.size();
  if (count == 0) return;
  int next = current_ < 0 ? (delta > 0 ? 0 : count - 1) : current_ + delta;
  if (wrap) next = (next + count) % count;
  SetCurrent(qBound(0, next, count - 1));
}

// The arrow keys move between the tabs while the strip has the focus.
void TabStrip::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      Step(-1, false);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      Step(1, false);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

PageControl::PageControl(QWidget* parent)
    : QWidget(parent),
      strip_(new TabStrip(this)),
      stack_(new QStackedWidget(this)),
      none_(new QWidget(this)) {
  setObjectName("PageControl1");
  stack_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  stack_->addWidget(none_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip_);
  layout->addWidget(stack_, 1);
  connect(strip_, &TabStrip::CurrentChanged, this, [this](int index) {
    ShowPage(index);
    // The strip's height follows its rows, which depend on the current tab only in order.
    strip_->setFixedHeight(strip_->heightForWidth(strip_->width()));
  });
  // Ctrl+Tab and Ctrl+Shift+Tab (and Ctrl+PgDown, Ctrl+PgUp) turn the pages from anywhere on them.
  const auto turn = [this](const QKeySequence& keys, int delta) {
    auto* shortcut = new QShortcut(keys, this, [this, delta] { strip_->Step(delta, true); });
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  };
  turn(QKeySequence::NextChild, 1);
  turn(QKeySequence::PreviousChild, -1);
  turn(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
  turn(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

void PageControl::AddPage(QWidget* page, const QString& caption) {
  pages_.append(page);
  // A page with less room than its controls need scrolls, rather than pushing them over each other
  // (two rows of tabs take height from the page).
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  // The Tab key goes from the strip straight to the page's first control; a focused control is
  // scrolled into view.
  scroll->setFocusPolicy(Qt::NoFocus);
  // Sideways the page never scrolls: the window keeps room for its boxes, a vertical bar included.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(page->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
  stack_->addWidget(scroll);
  strip_->AddTab(caption);
  // A caption with an accelerator letter shows its page from anywhere in the window.
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
  if (!mnemonic.isEmpty()) {
    const int index = pages_.size() - 1;
    auto* shortcut = new QShortcut(mnemonic, this, [this, index] { SetActivePageIndex(index); });
    shortcut->setContext(Qt::WindowShortcut);
  }
}

int PageControl::ActivePageIndex() const { return strip_->Current(); }

void PageControl::SetActivePageIndex(int index) {
  strip_->SetCurrent(index);
  ShowPage(strip_->Current());
}

// The stack holds the empty page first, then each page in its scroll area.
void PageControl::ShowPage(int index) { stack_->setCurrentIndex(index >= 0 ? index + 1 : 0); }

}  // namespace vorlanta::gui
