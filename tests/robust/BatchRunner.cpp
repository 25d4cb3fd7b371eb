/*
 * Runs the batch program as a child process under a time limit and turns its exit state and output
 * into a BatchRun. The folder scans build on FilesBelow, which lists relative paths; the other two
 * then pick from that list by file name or by trying to load the picture.
 */
#include "BatchRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include "imaging/Imaging.h"
#include "jobs/TypeFilter.h"

namespace vorlanta::testing {

bool IsRoot() { return geteuid() == 0; }

BatchRun RunBatch(const QStringList& args, const BatchOptions& options) {
  BatchRun run;
  QProcess process;
  if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
  QStringList fullArgs = args;
  QString program = QStringLiteral(VORLANTA_BATCH);
  if (options.withoutRootPower && IsRoot()) {
    // Prepending runs backwards: setpriv gets its option first, then the program, then the
    // caller's arguments.
    fullArgs.prepend(program);
    fullArgs.prepend(QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"));
    program = QStringLiteral("setpriv");
  }
  process.start(program, fullArgs);
  run.started = process.waitForStarted(30000);
  if (!run.started) return run;
  // A child that reads standard input now gets end of file instead of waiting until the timeout.
  process.closeWriteChannel();
  if (!process.waitForFinished(options.timeoutSeconds * 1000)) {
    run.timedOut = true;
    process.kill();
    process.waitForFinished(10000);
  }
  // The kill above also reports CrashExit, so a timeout is ruled out first.
  run.crashed = !run.timedOut && process.exitStatus() == QProcess::CrashExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  run.lines = run.out.split('\n', Qt::SkipEmptyParts);
  return run;
}

QStringList FilesBelow(const QString& dir) {
  QStringList files;
  // System also lists pipes and broken links.
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  const QDir base(dir);
  while (it.hasNext()) files << base.relativeFilePath(it.next());
  files.sort();
  return files;
}

QStringList TemporariesBelow(const QString& dir) {
  QStringList found;
  for (const QString& file : FilesBelow(dir))
    if (imaging::IsTemporaryName(QFileInfo(file).fileName()) ||
        (QFileInfo(file).fileName().startsWith('.') && file.endsWith(QLatin1String(".tmp"))))
      found << file;
  return found;
}

QStringList DamagedPicturesBelow(const QString& dir) {
  QStringList damaged;
  const jobs::TypeFilter all;
  for (const QString& file : FilesBelow(dir)) {
    if (!all.Passes(QFileInfo(file).fileName())) continue;
    if (imaging::Load(QDir(dir).filePath(file)).IsNull()) damaged << file;
  }
  return damaged;
}

}  // namespace vorlanta::testing
