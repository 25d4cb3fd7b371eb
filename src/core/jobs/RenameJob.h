// The rename job's naming: prefix, tag and the old extension, in the file's own folder.
#pragma once

#include <QString>
#include <optional>

namespace vorlanta::jobs {

// Three characters from "0123456789abcdefghijklmnopqrstuvwxyz", each with equal chance.
QString RandomChars();

// The new path of the file: its folder, the prefix (untrimmed), the tag and the old extension
// with its case kept. Nothing when the prefix would take the name out of its folder or hide it
// (a name that starts with ".").
std::optional<QString> RenamedPath(const QString& path, const QString& prefix, const QString& tag);

}  // namespace vorlanta::jobs
