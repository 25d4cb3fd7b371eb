// What a save can leave in its folder when the process is killed: a copy of every temporary file at
// every step of a save, as the folder would hold it after a kill at that moment (unlocked).
#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "imaging/AtomicFile.h"
#include "imaging/Imaging.h"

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

}  // namespace vorlanta::testing
