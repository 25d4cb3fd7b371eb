/*
 * Gives a logged file its earlier name back and words a refusal for the person or for machines.
 * UndoRename checks the two names, then what is at the new name, then whether the old one is free,
 * and renames last; the first check that fails decides the refusal. Nothing is kept between calls,
 * so the order of several undos is up to the caller.
 */
#include "RenameUndo.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "io/AtomicFile.h"

namespace vorlanta::jobs {
namespace {

bool IsPlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Doubt counts as existing: an error other than ENOENT, such as a folder that may not be searched,
// gives true, and so does a link that leads nowhere. info is filled only when lstat succeeds.
bool Exists(const QString& path, struct stat& info) {
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

}  // namespace

UndoOutcome UndoRename(const LoggedRename& renamed) {
  // A log is outside input: it may only give a file back a name in the folder it is in.
  const QFileInfo before(renamed.before), after(renamed.after);
  // Compared as cleaned text, without resolving links: /a/x.jpg and /a/./y.jpg pass, /a/x.jpg and
  // /b/x.jpg do not.
  if (!before.isAbsolute() || !after.isAbsolute() || !IsPlainName(before.fileName()) ||
      !IsPlainName(after.fileName()) || QDir::cleanPath(before.path()) != QDir::cleanPath(after.path()) ||
      before.fileName() == after.fileName())
    return {UndoRefusal::NotARenaming};
  struct stat info {};
  if (::lstat(QFile::encodeName(renamed.after).constData(), &info) != 0) return {UndoRefusal::Gone};
  // An inode number is unique only within its device, so both must match. A file edited in place
  // still passes; another one put under the name does not.
  if (quint64(info.st_dev) != renamed.device || quint64(info.st_ino) != renamed.inode)
    return {UndoRefusal::Changed};
  struct stat taken {};
  if (Exists(renamed.before, taken)) return {UndoRefusal::Taken};
  const int error = imaging::RenameInFolder(renamed.after, renamed.before);
  // The old name can be taken between the check above and the rename, which then reports it
  // itself.
  if (error == EEXIST) return {UndoRefusal::Taken};
  if (error != 0) return {UndoRefusal::CannotRename, error};
  return {};
}

QString UndoRefusalText(const UndoOutcome& outcome) {
  switch (outcome.refusal) {
    case UndoRefusal::None:
      return QString();
    case UndoRefusal::NotARenaming:
      return QCoreApplication::translate("RenameUndo", "日志中的这一项不是同一文件夹中的重命名");
    case UndoRefusal::Gone:
      return QCoreApplication::translate("RenameUndo", "新名称已不存在，未改回");
    case UndoRefusal::Changed:
      return QCoreApplication::translate("RenameUndo", "新名称现在是另一个文件，未改回");
    case UndoRefusal::Taken:
      return QCoreApplication::translate("RenameUndo", "原来的名称已被占用，未改回");
    case UndoRefusal::CannotRename:
      // strerror answers in the locale's encoding, hence fromLocal8Bit.
      return QCoreApplication::translate("RenameUndo", "无法改名：%1")
          .arg(QString::fromLocal8Bit(std::strerror(outcome.error)));
  }
  return QString();
}

QString UndoRefusalCode(UndoRefusal refusal) {
  switch (refusal) {
    case UndoRefusal::None:
      return QString();
    case UndoRefusal::NotARenaming:
      return QStringLiteral("not-a-renaming");
    case UndoRefusal::Gone:
      return QStringLiteral("gone");
    case UndoRefusal::Changed:
      return QStringLiteral("changed");
    case UndoRefusal::Taken:
      return QStringLiteral("taken");
    case UndoRefusal::CannotRename:
      return QStringLiteral("cannot-rename");
  }
  return QString();
}

}  // namespace vorlanta::jobs
