// Checks that nothing is cut at the narrowest window, shared by the tests in Chinese and in
// English.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/PreviewPane.h"
#include "tabs/RecipeSteps.h"
#include "tabs/RecipeTab.h"

namespace vorlanta::gui::test {

// At the narrowest width (designed height): the preview's mode buttons have their full width
// inside the pane, the file list shows its name, size and type columns with every type text, and
// every control of every tab lies inside the page control, whose strip has wrapped.
inline void ExpectNothingCutWhenNarrowest(TfrmMain& window) {
  // From the designed size, where the tabs stand in two rows, to the narrowest.
  window.resize(839, 669);
  WaitUntil([&] { return window.PageControl1->Strip()->width() > 700; }, 2000);
  window.resize(1, 669);
  WaitUntil([&] { return window.PageControl1->Strip()->width() < window.width(); }, 2000);
  QApplication::processEvents();
  const PreviewPane& pane = *window.Panel1;
  const QRect inside = pane.contentsRect();
  for (const QRadioButton* button : {pane.RbWeb, pane.RbImage, pane.RbResult}) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_GE(button->width(), button->sizeHint().width());
    const QRect placed(button->mapTo(&pane, QPoint(0, 0)), button->size());
    EXPECT_TRUE(inside.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
  }
  const FileListView& list = *window.ShellListView1;
  const QHeaderView& header = *list.header();
  const int end = header.sectionViewportPosition(2) + header.sectionSize(2);
  EXPECT_LE(end, list.viewport()->width());
  for (const QString& text : FileListModel::TypeTexts())
    EXPECT_GT(header.sectionSize(2), list.fontMetrics().horizontalAdvance(text) + 4) << text.toStdString();
  EXPECT_GT(header.sectionSize(1), list.fontMetrics().horizontalAdvance(FileListModel::LargeSizeText()) + 4);

  EXPECT_GE(window.PageControl1->Strip()->Rows(), 2);
  const QRect pages = window.PageControl1->rect();
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    QApplication::processEvents();
    for (const QWidget* control : window.PageControl1->Page(i)->findChildren<QWidget*>()) {
      if (!control->isVisible() || qobject_cast<const QGroupBox*>(control)) continue;
      const QRect placed(control->mapTo(window.PageControl1, QPoint(0, 0)), control->size());
      if (control->parentWidget() && qobject_cast<const QGroupBox*>(control->parentWidget())) {
        EXPECT_TRUE(pages.contains(placed))
            << i << " " << control->objectName().toStdString() << " at " << placed.y() << "+"
            << placed.height() << " of " << pages.height();
      }
    }
  }
}

// At the designed size every page fits the room the window gives it: none scrolls.
inline void ExpectNoPageScrollsAtTheDesignedSize(TfrmMain& window) {
  window.resize(839, 669);
  WaitUntil([&] { return window.PageControl1->Strip()->width() > 700; }, 2000);
  // The recipes' tab once with each kind of step shown.
  recipes::Recipe everyKind;
  for (int kind = 0; kind < StepKindCount(); ++kind) everyKind.steps.push_back(NewStep(kind));
  window.TabSheet8->SetValues(everyKind);
  auto* steps = window.TabSheet8->findChild<QListWidget*>("LstRecipeSteps");
  std::vector<std::pair<int, int>> shown;  // page, step row
  for (int i = 0; i < window.PageControl1->count(); ++i) shown.push_back({i, -1});
  for (int kind = 0; kind < StepKindCount(); ++kind)
    shown.push_back({window.tabs.indexOf(window.TabSheet8), kind});
  for (const auto& [i, row] : shown) {
    window.PageControl1->SetActivePageIndex(i);
    if (row >= 0) steps->setCurrentRow(row);
    QApplication::processEvents();
    QWidget* page = window.PageControl1->Page(i);
    auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible())
        << i << "/" << row << ": " << page->minimumSizeHint().height() << " in "
        << scroll->viewport()->height();
    // Nor is a caption cut short (a push button's hint is the style's least width, not its text's).
    for (const QWidget* caption : page->findChildren<QWidget*>()) {
      if (!caption->isVisible()) continue;
      if (qobject_cast<const QLabel*>(caption) || qobject_cast<const QCheckBox*>(caption) ||
          qobject_cast<const QRadioButton*>(caption))
        EXPECT_GE(caption->width(), caption->sizeHint().width())
            << i << "/" << row << ": " << caption->objectName().toStdString();
      if (const auto* button = qobject_cast<const QPushButton*>(caption))
        EXPECT_GT(button->width(),
                  button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')))
            << i << "/" << row << ": " << button->objectName().toStdString();
    }
  }
}

}  // namespace vorlanta::gui::test
