#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "io/AtomicFile.h"

namespace vorlanta::settings {
namespace {

bool IsHeader(const QString& line, QString* name = nullptr) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
  if (name) *name = t.mid(1, t.size() - 2).trimmed();
  return true;
}

// The key of a key=value line, or a null string for anything else.
QString KeyOf(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';'))) return QString();
  return line.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { Reload(); }

void IniFile::Reload() {
  lines_.clear();
  QFile file(path_);
  if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  QString text = QString::fromUtf8(file.readAll());
  // A file saved by a text editor may start with a byte order mark: it is no part of the first line.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines_ = text.split(QLatin1Char('\n'));
  if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

int IniFile::FindSection(const QString& section) const {
  QString name;
  for (int i = 0; i < lines_.size(); ++i) {
    if (IsHeader(lines_[i], &name) && SameName(name, section)) return i;
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  int i = header + 1;
  while (i < lines_.size() && !IsHeader(lines_[i])) ++i;
  return i;
}

int IniFile::FindKey(int header, const QString& key) const {
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (SameName(KeyOf(lines_[i]), key)) return i;
  }
  return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const int header = FindSection(section);
  const int line = header < 0 ? -1 : FindKey(header, key);
  if (line < 0) return defaultValue;
  // The text after the equals sign as it stands: edit texts are written untrimmed, and a prefix
  // with a space must come back with it.
  const QString& text = lines_[line];
  return text.mid(text.indexOf(QLatin1Char('=')) + 1).left(kMaxValueLength);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const QString text = ReadString(section, key, QString()).trimmed();
  bool ok = false;
  if (text.size() > 2 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
    // Eight hex digits name a 32-bit pattern: 0xFF000008 is the negative colour value it encodes.
    const uint value = text.mid(2).toUInt(&ok, 16);
    return ok ? static_cast<int>(value) : defaultValue;
  }
  const int value = text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A line break in a value would start a new line of the file: keep the value on its line.
  QString flat = value;
  flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString entry = key + QLatin1Char('=') + flat;
  int header = FindSection(section);
  if (header < 0) {
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
    lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.append(entry);
    return;
  }
  const int line = FindKey(header, key);
  if (line >= 0) {
    lines_[line] = entry;
    return;
  }
  // After the section's last non-empty line, so a blank separator line stays between sections.
  int at = SectionEnd(header);
  while (at > header + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
  lines_.insert(at, entry);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::Save() const {
  if (path_.isEmpty()) return false;
  // A file without write permission is read-only: replacing it through the rename would ignore that.
  const QFileInfo info(path_);
  if (info.exists() && !info.isWritable()) return false;
  QByteArray data;
  for (const QString& line : lines_) data += line.toUtf8() + "\n";
  // The settings file is the person's own: a link to it (a shared configuration) is followed, and
  // the file it names is replaced.
  const QFileInfo target(info.isSymLink() && info.exists() ? info.canonicalFilePath()
                                                           : info.absoluteFilePath());
  const imaging::Folder folder = imaging::Folder::Open(target.absolutePath());
  if (!folder.IsValid()) return false;
  // A save killed at the wrong moment may have left a temporary file of ours here.
  imaging::RemoveStaleTemporaries(folder);
  if (imaging::WriteFileAtomically(folder, target.fileName(), data)) return true;
  // A writable file in a folder where no temporary file can be made is written in place: the
  // window must be able to close when its settings file can be written.
  if ((errno != EACCES && errno != EPERM) || !target.isFile()) return false;
  QFile file(target.filePath());
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
         file.flush();
}

}  // namespace vorlanta::settings
