// Name templates: an output's or a renamed file's name made of fields of its source, such as
// "{name}_{n:04}" or "{date:%Y%m%d-%H%M%S}_{w}x{h}". A template gives the name without its
// extension: the caller adds the output type's (or, renaming, the file's own).
//
// Fields: {name} the source's file name up to its last "."; {ext} its extension without the dot,
// case kept; {n} the picture's number, {n:04} padded with zeros to 4 digits ({n:4} alike); {date}
// and {date:FORMAT} the time the photograph was taken (EXIF DateTimeOriginal), else the file's
// modification time, in FORMAT (%Y %y %m %d %H %M %S %j %%; default %Y%m%d-%H%M%S); {w} and {h}
// the picture's width and height as seen; {folder} the name of the source's folder. "{{" and "}}"
// stand for a brace.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vorlanta::jobs {

// The values a template's fields take for one picture. Only those the template uses need be set
// (see NameTemplate::Uses*, FieldsOf).
struct NameFields {
  QString source;     // the source's path: {name}, {ext}, {folder}
  qint64 number = 1;  // {n}: the caller's count (a recipe's "start" plus the place in the order)
  QSize size;         // {w}, {h}; invalid when unknown
  QDateTime taken;    // {date}; invalid when unknown
};

class NameTemplate {
 public:
  // The template of text, or nothing with a message in error that names the fault (an unknown
  // field, a brace left open, a bad width or date format, a folder separator).
  static std::optional<NameTemplate> Parse(const QString& text, QString* error = nullptr);

  bool UsesNumber() const { return usesNumber_; }
  bool UsesSize() const { return usesSize_; }
  bool UsesDate() const { return usesDate_; }
  const QString& Text() const { return text_; }

  // The name (without extension) the fields give; nothing when a field it uses is unknown.
  std::optional<QString> Expand(const NameFields& fields) const;

  // folder/Expand(fields) + extension (".jpg", or empty), or nothing when the name is unknown,
  // empty, hidden (a leading "."), "." or "..", or longer than a file name may be.
  std::optional<QString> PathIn(const QString& folder, const NameFields& fields,
                                const QString& extension) const;

  enum class Kind { Text, Name, Ext, Number, Date, Width, Height, Folder };
  struct Part {
    Kind kind = Kind::Text;
    QString text;   // literal text, or the date's format
    int width = 0;  // {n}'s zero padding
  };

 private:
  QString text_;
  std::vector<Part> parts_;
  bool usesNumber_ = false, usesSize_ = false, usesDate_ = false;
};

// When a photograph was taken: its EXIF DateTimeOriginal, else the file's modification time;
// invalid when the file cannot be read at all.
QDateTime DateTaken(const QString& path);

// The fields of the picture at path that tmpl uses, with number: its size read from the header,
// its date as DateTaken.
NameFields FieldsOf(const NameTemplate& tmpl, const QString& path, qint64 number);

// The orders a renaming or a recipe may number its pictures in. Ties (and pictures without a date)
// go by name.
enum class NameSort { Name, DateTaken, FileTime };

// The sort order named by a key ("name", "date", "file-time"); nothing for another text.
std::optional<NameSort> NameSortOf(const QString& key);

// The paths sorted by order (names as the file list shows them: case ignored, digits as numbers).
void SortForNaming(QStringList& paths, NameSort order);

}  // namespace vorlanta::jobs
