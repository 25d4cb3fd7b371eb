// Checks that texts of the source area are not cut at the narrowest window, shared by the tests
// in Chinese and in English.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QRadioButton>

#include "app/UnitMain.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/PreviewPane.h"

namespace vorlanta::gui::test {

// At the narrowest width (designed height): the preview's mode buttons have their full width
// inside the pane, and the file list shows its name, size and type columns with every type text.
inline void ExpectSourceAreaUncutWhenNarrowest(TfrmMain& window) {
  window.resize(1, 669);
  window.layout()->activate();
  QApplication::processEvents();
  QApplication::processEvents();
  const PreviewPane& pane = *window.Panel1;
  const QRect inside = pane.contentsRect();
  for (const QRadioButton* button : {pane.RbWeb, pane.RbImage, pane.RbResult}) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_GE(button->width(), button->sizeHint().width());
    const QRect placed(button->mapTo(&pane, QPoint(0, 0)), button->size());
    EXPECT_TRUE(inside.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
  }
  const FileListView& list = *window.ShellListView1;
  const QHeaderView& header = *list.header();
  const int end = header.sectionViewportPosition(2) + header.sectionSize(2);
  EXPECT_LE(end, list.viewport()->width());
  for (const QString& text : FileListModel::TypeTexts())
    EXPECT_GT(header.sectionSize(2), list.fontMetrics().horizontalAdvance(text) + 4) << text.toStdString();
  EXPECT_GT(header.sectionSize(1), list.fontMetrics().horizontalAdvance(FileListModel::LargeSizeText()) + 4);
}

}  // namespace vorlanta::gui::test
