// --files-from: the pictures of a job taken from a list (find's output, a database's) instead of
// a folder's listing.
#pragma once

#include <QString>
#include <optional>

#include "jobs/SourceList.h"

namespace vorlanta::cli {

// Reads the list at path ("-" for standard input), newline- or NUL-separated. Each listed path
// is admitted as the file list would admit it (types, folders only with includeSubfolders).
// With a base folder, the outputs mirror each picture's folder below it (and every listed path
// must lie in it); without one they go flat into the output folder. Nothing and a reason in
// error when the list cannot be read or a path lies outside the base.
std::optional<jobs::SourceList> ReadListedFiles(const QString& path, bool nulSeparated, const QString& base,
                                                const jobs::TypeFilter& types, bool includeSubfolders,
                                                QString& error);

}  // namespace vorlanta::cli
