// vorlanta-batch run as a script would run it: arguments in, exit status and both streams out.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorlanta::testing {

struct BatchResult {
  int exitCode = -1;  // -1 when the program crashed or hung
  QString out;
  QString err;
};

inline BatchResult Batch(const QStringList& arguments) {
  QProcess process;
  process.setProgram(QStringLiteral(VORLANTA_BATCH));
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  process.waitForFinished(120000);
  return BatchResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                     QString::fromUtf8(process.readAllStandardOutput()),
                     QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace vorlanta::testing
