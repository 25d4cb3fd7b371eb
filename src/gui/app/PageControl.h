// The page control of the job tabs. Its tab strip wraps into more rows when the captions do not
// fit in one, and it can have no active page (a stored index outside the tabs).
#pragma once

#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

namespace vorlanta::gui {

class TabStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent);
  void AddTab(const QString& caption);
  QString Caption(int index) const { return captions_.value(index); }
  int Current() const { return current_; }
  void SetCurrent(int index);
  // The next (delta 1) or previous (-1) tab; from no tab, the first or the last one.
  void Step(int delta, bool wrap);
  int Rows() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void CurrentChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places the tabs in rows for width; the row of the current tab comes last, next to the pages.
  QVector<QRect> Layout(int width) const;
  int TabWidth(int index) const;
  int TabHeight() const;

  QStringList captions_;
  int current_ = -1;
};

class PageControl : public QWidget {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent);
  void AddPage(QWidget* page, const QString& caption);
  int count() const { return pages_.size(); }
  QWidget* Page(int index) const { return pages_.value(index); }
  // -1 (or any index outside the pages) leaves no page active.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  TabStrip* Strip() const { return strip_; }

 private:
  void ShowPage(int index);

  TabStrip* strip_;
  QStackedWidget* stack_;
  QWidget* none_;
  QVector<QWidget*> pages_;
};

}  // namespace vorlanta::gui
