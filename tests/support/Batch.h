// vorlanta-batch run as a script would run it: arguments in, exit status and both streams out.
#pragma once

#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vorlanta::testing {

struct BatchResult {
  int exitCode = -1;  // -1 when the program crashed or hung
  QString out;
  QString err;
  bool crashed = false;   // ended by a signal
  bool timedOut = false;  // killed after the time limit
  QStringList Lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

struct BatchOptions {
  int timeoutSeconds = 120;
  // Without the super-user's power over permissions (as root, file modes are otherwise ignored),
  // so that read-only and unreadable files behave as they do for a person.
  bool withoutRootPower = false;
  QStringList environment;  // NAME=value entries added to the inherited environment
};

inline BatchOptions Limited(int timeoutSeconds, bool withoutRootPower = false) {
  BatchOptions options;
  options.timeoutSeconds = timeoutSeconds;
  options.withoutRootPower = withoutRootPower;
  return options;
}

inline BatchResult Batch(const QStringList& arguments, const BatchOptions& options = {}) {
  QProcess process;
  process.setProgram(QStringLiteral(VORLANTA_BATCH));
  process.setArguments(arguments);
  if (options.withoutRootPower && ::geteuid() == 0) {
    process.setProgram(QStringLiteral("setpriv"));
    process.setArguments(QStringList{QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"),
                                     QStringLiteral(VORLANTA_BATCH)} +
                         arguments);
  }
  if (!options.environment.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : options.environment)
      environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
  }
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  BatchResult result;
  if (!process.waitForFinished(options.timeoutSeconds * 1000)) {
    result.timedOut = process.state() != QProcess::NotRunning;
    process.kill();
    process.waitForFinished();
  }
  result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
  if (!result.timedOut && process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace vorlanta::testing
