// The rule check that the three thumbnail tabs share.
#pragma once

#include <QString>
#include <optional>

#include "JobFrame.h"

namespace vorlanta::jobs {

// "请正确设置缩略图创建规则！"
QString BadRuleText();

// The size or percentage an edit holds, 1 to max. Anything else (0, or what only pasting could
// put there) shows the rule message with the focus in that edit, and gives nothing.
std::optional<int> RuleValue(JobFrame& frame, const QString& text, int max, const FieldRef& focus);

}  // namespace vorlanta::jobs
