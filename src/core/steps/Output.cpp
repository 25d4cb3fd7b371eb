#include "Output.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "io/AtomicFile.h"

namespace vorlanta::steps {

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  // Links and "." or ".." in either path still lead to the one file.
  if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

bool OutputExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool PrepareOutput(const QString& output, bool allowOverwrite) {
  if (!OutputExists(output)) return true;
  if (!allowOverwrite) return false;
  imaging::MakeWritable(output);
  return true;
}

imaging::Outcome WriteCopy(const QByteArray& bytes, const QString& output, QSize size) {
  if (!imaging::WriteFileAtomically(output, bytes))
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno);
  return imaging::Outcome::Written(size);
}

}  // namespace vorlanta::steps
