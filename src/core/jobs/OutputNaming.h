// Output names: a source's file name with the tab's prefix or suffix, in the output folder.
#pragma once

#include <QString>
#include <optional>

#include "JobValues.h"

namespace vorlanta::jobs {

// Inserts the trimmed affix in front of the file name (prefix) or before the last "." of the file
// name, or at its end when the name has no "." (suffix). An affix that is empty after trimming
// leaves the path as it is. Nothing when the affix holds a folder separator (a name never leaves
// its folder) or when a prefix would hide a visible name (a leading ".").
std::optional<QString> ApplyNameAffix(const QString& path, const QString& affix, AffixPosition position);

// The output folder (ending in a separator) followed by the file name, with the tab's affix.
std::optional<QString> OutputPathFor(const QString& outputFolder, const QString& fileName,
                                     const OutputValues& output);

// The folder text with a final separator.
QString WithSeparator(const QString& folder);

}  // namespace vorlanta::jobs
