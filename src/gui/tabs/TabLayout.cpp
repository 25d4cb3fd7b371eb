/*
 * Stacks labelled edits, path buttons and affix controls as rows in a group box; RulesLayout makes
 * the column that the other helpers append to.
 */
#include "TabLayout.h"

namespace vorlanta::gui {

QVBoxLayout* RulesLayout(QGroupBox* box) {
  // Passing the box installs the layout on it, so call this once per box.
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(8, 6, 8, 6);
  rows->setSpacing(4);
  return rows;
}

QHBoxLayout* AddRow(QVBoxLayout* rows) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  rows->addLayout(row);
  return row;
}

void AddEdit(QHBoxLayout* row, LabeledEdit* edit, int editWidth) {
  row->addWidget(edit->Label());
  if (editWidth > 0) {
    edit->setFixedWidth(editWidth);
    row->addWidget(edit);
  } else {
    // Without a positive width the edit takes the row's spare space.
    row->addWidget(edit, 1);
  }
}

void AddOutputRow(QVBoxLayout* rows, OutputRow& output) {
  QHBoxLayout* row = AddRow(rows);
  AddEdit(row, output.Edit());
  // Overrides AddRow's gap so that the button touches its edit.
  row->setSpacing(0);
  output.Button()->setFixedSize(22, output.Edit()->sizeHint().height());
  row->addWidget(output.Button());
}

void AddAffixRow(QVBoxLayout* rows, AffixRow& affix) {
  QHBoxLayout* row = AddRow(rows);
  row->addWidget(affix.Lead());
  row->addWidget(affix.Combo());
  AddEdit(row, affix.Edit());
}

}  // namespace vorlanta::gui
