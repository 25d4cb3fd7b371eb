#include "ResultReasons.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

namespace vorlanta::gui {
namespace {

class Reason : public QTextBlockUserData {
 public:
  explicit Reason(QString text) : text_(std::move(text)) {}
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

// Shows the reason of the line under the mouse; installed once on a log's viewport.
class ReasonTips : public QObject {
 public:
  explicit ReasonTips(QPlainTextEdit* log) : QObject(log), log_(log) {
    setObjectName(QStringLiteral("resultReasons"));
    log->viewport()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTextBlock block = log_->cursorForPosition(help->pos()).block();
    const auto* reason = dynamic_cast<const Reason*>(block.userData());
    // Below the last line the nearest block is no line under the mouse.
    const QRect line = log_->cursorRect(QTextCursor(block));
    if (reason != nullptr && help->pos().y() >= line.top() && help->pos().y() <= line.bottom())
      QToolTip::showText(help->globalPos(), reason->Text(), log_->viewport());
    else
      QToolTip::hideText();
    return true;
  }

 private:
  QPlainTextEdit* log_;
};

}  // namespace

void AppendResultLines(QPlainTextEdit* log, const QStringList& lines, const QStringList& reasons) {
  if (lines.isEmpty()) return;
  const bool wasEmpty = log->document()->isEmpty();
  const int before = wasEmpty ? 0 : log->document()->blockCount();
  log->appendPlainText(lines.join(QLatin1Char('\n')));
  if (log->findChild<ReasonTips*>(QStringLiteral("resultReasons"), Qt::FindDirectChildrenOnly) == nullptr)
    new ReasonTips(log);
  // A name holding a line break spans several blocks; the reasons of such a batch then go
  // without tooltips rather than onto the wrong lines.
  if (log->document()->blockCount() - before != lines.size()) return;
  QTextBlock block = log->document()->findBlockByNumber(before);
  for (int i = 0; i < lines.size() && block.isValid(); ++i, block = block.next()) {
    if (i < reasons.size() && !reasons[i].isEmpty()) block.setUserData(new Reason(reasons[i]));
  }
}

}  // namespace vorlanta::gui
