#include "SameFile.h"

#include <QDir>
#include <QFileInfo>

namespace vorlanta::render {

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  // Links and "." or ".." in either path still lead to the one file.
  if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

}  // namespace vorlanta::render
