// How the jobs read the texts of edits.
#pragma once

#include <QString>
#include <optional>

namespace vorlanta::jobs {

// Removes spaces and control characters (everything up to U+0020) at both ends.
QString TrimText(const QString& text);

// The whole number an edit holds: decimal digits with an optional sign, spaces around allowed.
// Nothing for an empty text, any other character, or a number outside the int range.
std::optional<int> WholeNumber(const QString& text);

}  // namespace vorlanta::jobs
