// The reason of a failed file as the tooltip of its line in a tab's result log: the line itself
// stays exactly the tab's text.
#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace vorlanta::gui {

// Appends lines to the log in one piece; reasons (one per line, empty for none) become the
// tooltips of their lines.
void AppendResultLines(QPlainTextEdit* log, const QStringList& lines, const QStringList& reasons);

}  // namespace vorlanta::gui
