// What a save can leave in its folder when the process is killed: a copy of every temporary file at
// every step of a save, as the folder would hold it after a kill at that moment (unlocked).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "io/AtomicFile.h"

namespace vorlanta::testing {

// Saves of content (new and replacing, by both kinds of temporary file) in a scratch folder; each
// state is copied into its own folder below into ("state0", "state1", ...). Returns the copies'
// paths.
inline QStringList CollectKillStates(const QString& into, const QByteArray& content) {
  QStringList copies;
  for (const auto kind : {imaging::detail::TemporaryKind::Named, imaging::detail::TemporaryKind::Unnamed}) {
    for (const bool replacing : {false, true}) {
      QTemporaryDir scratch;
      if (replacing) {
        QFile old(scratch.filePath(QStringLiteral("target.png")));
        if (old.open(QIODevice::WriteOnly)) old.write("the old picture");
      }
      const auto keep = [&] {
        const QStringList names = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
          if (!imaging::IsTemporaryName(name)) continue;
          const QString folder = QStringLiteral("%1/state%2").arg(into).arg(copies.size());
          QDir().mkpath(folder);
          if (QFile::copy(QDir(scratch.path()).filePath(name), QDir(folder).filePath(name)))
            copies << QDir(folder).filePath(name);
        }
      };
      imaging::detail::WriteFileAtomically(
          imaging::Folder::Open(scratch.path()), QStringLiteral("target.png"), content.size(),
          [&](int fd) { return ::write(fd, content.constData(), size_t(content.size())) == content.size(); },
          kind, keep);
    }
  }
  return copies;
}

// How many changes to folder renaming from to to makes (detail::RenameInFolder), run here.
inline int RenameSteps(const QString& folder, const QString& from, const QString& to, bool atomicFirst) {
  int steps = 0;
  imaging::detail::RenameInFolder(imaging::Folder::Open(folder), from, to, atomicFirst, [&] { ++steps; });
  return steps;
}

// The same rename in a child process that is killed (SIGKILL, as a scheduler or a power cut ends
// it) right after its step-th change to the folder. True when the child died so.
inline bool RenameKilledAfter(const QString& folder, const QString& from, const QString& to, bool atomicFirst,
                              int step) {
  const pid_t child = ::fork();
  if (child == 0) {
    int done = 0;
    imaging::detail::RenameInFolder(imaging::Folder::Open(folder), from, to, atomicFirst, [&] {
      if (++done == step) ::kill(::getpid(), SIGKILL);
    });
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
         WTERMSIG(status) == SIGKILL;
}

}  // namespace vorlanta::testing
