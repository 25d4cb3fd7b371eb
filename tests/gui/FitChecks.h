// Checks that nothing is cut at the narrowest window, shared by the tests in Chinese and in
// English.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QRadioButton>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/PreviewPane.h"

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

}  // namespace vorlanta::gui::test
