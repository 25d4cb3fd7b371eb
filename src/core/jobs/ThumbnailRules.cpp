/*
 * Turns the text of a size or percentage edit into a number from 1 to max, or refuses through the
 * frame and returns nothing.
 */
#include "ThumbnailRules.h"

#include <QCoreApplication>

#include "TextRules.h"

namespace vorlanta::jobs {

QString BadRuleText() { return QCoreApplication::translate("ThumbnailRules", "请正确设置缩略图创建规则！"); }

std::optional<int> RuleValue(JobFrame& frame, const QString& text, int max, const FieldRef& focus) {
  const std::optional<int> value = WholeNumber(text);
  if (value && *value >= 1 && *value <= max) return value;
  frame.Refuse(BadRuleText(), MessageIcon::Information, focus);
  return std::nullopt;
}

}  // namespace vorlanta::jobs
