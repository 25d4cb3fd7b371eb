// A settings file in INI form: [Section] lines and key=value lines. Section and key names match
// without regard to letter case; lines the program does not know are kept as they stand. The file
// is read into memory and written back in one piece (a hidden temporary file beside it, then a
// rename), so a failed write never leaves half a file.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlanta::settings {

class IniFile {
 public:
  explicit IniFile(QString path = QString());

  const QString& Path() const { return path_; }
  // Reads the file; a missing or unreadable file reads as empty.
  void Reload();

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // Decimal with an optional minus sign, or hexadecimal after "0x"/"0X" (more than two characters,
  // read as 32 bits); anything else, and a missing key, gives defaultValue.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  // Writes the whole file; false when it could not be written (the old file is then untouched).
  bool Save() const;

  static constexpr int kMaxValueLength = 2047;

 private:
  // Index of the section's header line, or -1.
  int FindSection(const QString& section) const;
  // Index of the key's line inside the section starting at header, or -1.
  int FindKey(int header, const QString& key) const;
  int SectionEnd(int header) const;

  QString path_;
  QStringList lines_;
};

}  // namespace vorlanta::settings
