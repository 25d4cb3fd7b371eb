/*
 * Turns the raw text of an edit into a trimmed text or a whole number, with an empty optional for
 * anything that is not one.
 */
#include "TextRules.h"

namespace vorlanta::jobs {

QString TrimText(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text[from].unicode() <= 0x20) ++from;
  while (to > from && text[to - 1].unicode() <= 0x20) --to;
  return text.mid(from, to - from);
}

std::optional<int> WholeNumber(const QString& text) {
  const QString trimmed = TrimText(text);
  if (trimmed.isEmpty()) return std::nullopt;
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    // A sign counts only in front of something: "-5" gives -5, while a lone "-" is refused.
    const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && trimmed.size() > 1;
    // isDigit() would accept other scripts' digits; the edits take "0" to "9" only.
    if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;
  }
  bool ok = false;
  const int value = trimmed.toInt(&ok, 10);
  // Digits alone can still overflow: 2147483648 ends here.
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace vorlanta::jobs
