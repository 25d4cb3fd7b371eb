/*
 * Answers whether an output path may be written and writes ready-made bytes there through the
 * run's output sink. PrepareOutput belongs before a write, since it also makes an existing file
 * writable.
 */
#include "Output.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace vorlanta::steps {

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  // Links and "." or ".." in either path still lead to the one file.
  if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
  // A path that does not exist yet has no canonical form, so the cleaned absolute paths are
  // compared as text.
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

bool OutputExists(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a dangling one, hence the second test.
  return info.exists() || info.isSymLink();
}

bool PrepareOutput(const imaging::RunContext& run, const QString& output, bool allowOverwrite) {
  if (!OutputExists(output)) return true;
  if (!allowOverwrite) return false;
  run.output.MakeWritable(output);
  return true;
}

imaging::Outcome WriteCopy(const imaging::RunContext& run, const QByteArray& bytes, const QString& output,
                           QSize size) {
  // errno is read right after the failed write, before another call can change it.
  if (!run.output.Write(output, bytes)) return imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno);
  return imaging::Outcome::Written(size);
}

}  // namespace vorlanta::steps
