/*
 * Both searches filter one sorted recursive listing, by file name or by trying a decode, so their
 * results keep its relative paths and order.
 */
#include "OutputChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "imaging/Source.h"
#include "io/AtomicFile.h"
#include "jobs/TypeFilter.h"

namespace vorlanta::testing {

QStringList FilesBelow(const QString& dir) {
  QStringList files;
  // Without FollowSymlinks, linked folders are not entered, so a looping link cannot trap the
  // walk.
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  const QDir base(dir);
  while (it.hasNext()) files << base.relativeFilePath(it.next());
  files.sort();
  return files;
}

QStringList TemporariesBelow(const QString& dir) {
  QStringList found;
  // "a/.x.tmp" counts whatever IsTemporaryName says; "a/x.tmp" counts only if it agrees.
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
    // The listed path is relative, so loading needs dir in front again.
    if (imaging::Load(QDir(dir).filePath(file)).IsNull()) damaged << file;
  }
  return damaged;
}

}  // namespace vorlanta::testing
