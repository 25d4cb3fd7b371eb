// Row helpers for the rules boxes: each box reads top to bottom as rows of controls.
#pragma once

#include <QBoxLayout>
#include <QGroupBox>
#include <QWidget>

#include "TabControls.h"

namespace vorlanta::gui {

QVBoxLayout* RulesLayout(QGroupBox* box);
QHBoxLayout* AddRow(QVBoxLayout* rows);
void AddEdit(QHBoxLayout* row, LabeledEdit* edit, int editWidth = -1);
void AddOutputRow(QVBoxLayout* rows, OutputRow& output);
void AddAffixRow(QVBoxLayout* rows, AffixRow& affix);

}  // namespace vorlanta::gui
