/*
 * Stores recipes as one .json file each in a folder under the configuration folder, handling their
 * contents as plain bytes. Read, Write and Remove pass the name through NameError before touching
 * the disk, because FilePath joins it to the folder unchecked. Names applies the same test to what
 * it finds, so it lists only names the others accept. Failures come back as false, with a
 * translated message if the caller supplied a place for it.
 */
#include "RecipeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "io/AtomicFile.h"

namespace vorlanta::settings {
namespace {

const QString kFolderName = QStringLiteral("recipes");
const QString kSuffix = QStringLiteral(".json");
// Counted in UTF-8 bytes with the suffix included: 250 ASCII letters just fit (250 + 5), while of
// Chinese characters at three bytes each 83 fit (254) and 84 do not (257).
constexpr int kMaxFileNameBytes = 255;

// The messages are functions, not constants, so each is looked up when needed and follows the
// translators installed by then.
QString kNoName() { return QCoreApplication::translate("RecipeFolder", "请输入配方的名称。"); }
QString kBadName() {
  return QCoreApplication::translate(
      "RecipeFolder", "配方名称“%1”不能用作文件名：不能以“.”开头，不能含有“/”、“\\”或控制字符，也不能过长。");
}
QString kCannotRead() { return QCoreApplication::translate("RecipeFolder", "无法读取配方文件 %1。"); }
QString kTooLarge() {
  return QCoreApplication::translate("RecipeFolder", "配方文件 %1 过大（超过 1 MB），不是配方。");
}
QString kCannotWrite() { return QCoreApplication::translate("RecipeFolder", "无法写入配方文件 %1。"); }
QString kCannotRemove() { return QCoreApplication::translate("RecipeFolder", "无法删除配方文件 %1。"); }

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

RecipeFolder::RecipeFolder(const QString& configFolder) : path_(QDir(configFolder).filePath(kFolderName)) {}

// An empty result means the name is usable. Surrounding spaces are refused, not trimmed, so a name
// and its file always correspond exactly.
QString RecipeFolder::NameError(const QString& name) {
  if (name.trimmed().isEmpty()) return kNoName();
  const bool control =
      std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
  // No leading dot: ".." would leave the folder, and hidden names are our temporary files' shape.
  if (control || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')) || name != name.trimmed() ||
      (name + kSuffix).toUtf8().size() > kMaxFileNameBytes)
    return kBadName().arg(name);
  return QString();
}

QStringList RecipeFolder::Names() const {
  QStringList names;
  const QFileInfoList entries = QDir(path_).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName().chopped(kSuffix.size());
    if (NameError(name).isEmpty()) names.push_back(name);
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString RecipeFolder::FilePath(const QString& name) const { return QDir(path_).filePath(name + kSuffix); }

bool RecipeFolder::Read(const QString& name, QByteArray& bytes, QString* error) const {
  bytes.clear();
  const QString invalid = NameError(name);
  if (!invalid.isEmpty()) return Fail(error, invalid);
  const QString path = FilePath(name);
  const QString shown = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  // Measured before reading, so that an oversized file is not loaded just to be refused. A missing
  // file passes this test and fails at the read below.
  if (info.isFile() && info.size() > kMaxBytes) return Fail(error, kTooLarge().arg(shown));
  if (!imaging::ReadWholeFile(path, bytes).Succeeded()) return Fail(error, kCannotRead().arg(shown));
  if (bytes.size() > kMaxBytes) {  // grown since it was measured
    bytes.clear();
    return Fail(error, kTooLarge().arg(shown));
  }
  return true;
}

bool RecipeFolder::Write(const QString& name, const QByteArray& bytes, QString* error) const {
  const QString invalid = NameError(name);
  if (!invalid.isEmpty()) return Fail(error, invalid);
  const QString path = FilePath(name);
  // mkpath also succeeds when the folder is already there, so the first write creates it and later
  // ones go straight on.
  if (!QDir().mkpath(path_) || !imaging::WriteFileAtomically(path, bytes))
    return Fail(error, kCannotWrite().arg(QDir::toNativeSeparators(path)));
  return true;
}

bool RecipeFolder::Remove(const QString& name, QString* error) const {
  const QString invalid = NameError(name);
  if (!invalid.isEmpty()) return Fail(error, invalid);
  const QString path = FilePath(name);
  // A link of that name goes itself; what it names is left alone.
  const QFileInfo info(path);
  // isFile looks through a link, so a link whose target is gone counts only through isSymLink; a
  // real directory of that name is refused.
  if ((!info.isFile() && !info.isSymLink()) || !QFile::remove(path))
    return Fail(error, kCannotRemove().arg(QDir::toNativeSeparators(path)));
  return true;
}

}  // namespace vorlanta::settings
