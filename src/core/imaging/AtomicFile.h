// Replacing files without ever leaving a half-written one: write beside, then rename.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlanta::imaging {

// Writes bytes to a hidden temporary file in the target's folder and renames it over the target.
// A new file gets 0666 less the umask, a replaced one keeps its permissions. On failure the
// temporary file is removed, the target is untouched and errno holds the failed step's error.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace vorlanta::imaging
