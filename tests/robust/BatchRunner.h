// Runs vorlanta-batch as a separate process, so that a crash or a hang of a job shows as such,
// and looks over the folders it left behind.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlanta::testing {

struct BatchRun {
  bool started = false;
  bool timedOut = false;
  bool crashed = false;  // ended by a signal
  int exitCode = -1;
  QString out;
  QString err;
  QStringList lines;  // standard output, one entry per line
  bool Ended() const { return started && !timedOut && !crashed; }
};

struct BatchOptions {
  int timeoutSeconds = 300;
  // Run without the super-user's power over permissions (as root, file modes are otherwise
  // ignored), so read-only and unreadable files behave as they do for a person.
  bool withoutRootPower = false;
  QString workingDirectory;
};

BatchRun RunBatch(const QStringList& args, const BatchOptions& options = {});

// Every file below dir (hidden ones included), as paths relative to dir, sorted.
QStringList FilesBelow(const QString& dir);
// Hidden temporary files of an interrupted or failed save below dir.
QStringList TemporariesBelow(const QString& dir);
// Picture-named files below dir that do not decode to a whole picture.
QStringList DamagedPicturesBelow(const QString& dir);

bool IsRoot();

}  // namespace vorlanta::testing
