/*
 * Turns a template text into a list of parts, and those parts into one file name per picture.
 * Parse refuses a faulty text before any picture is touched and notes which values the parts need;
 * FieldsOf reads just those from the picture, Expand joins the parts in order, and PathIn checks
 * the finished name and puts it in its folder. What depends on the picture, such as a missing date
 * or an overlong name, shows up only in these last two, as an empty result. SortForNaming settles
 * the order that a caller numbers by.
 */
#include "NameTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "NameOrder.h"
#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "picture/ExifFit.h"

namespace vorlanta::jobs {
namespace {

constexpr int kMaxWidth = 20;       // of {n:WIDTH}: a qint64's digits
// Counted in UTF-8 bytes, extension included: of characters that take three bytes each, 85 fit.
constexpr int kMaxNameBytes = 255;  // a file name's limit on the file systems we write to

bool SetError(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// The date format's directives are checked once, when the template is read.
bool CheckDateFormat(const QString& format, QString* error) {
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != QLatin1Char('%')) continue;
    // A "%" at the very end has no directive after it; the null QChar stands for that and is
    // refused.
    const QChar d = i + 1 < format.size() ? format[i + 1] : QChar();
    if (!QStringLiteral("YymdHMSj%").contains(d) || d.isNull())
      return SetError(
          error, QCoreApplication::translate("NameTemplate", "名称模板中的日期格式无效：%1").arg(format));
    // Steps over the directive, so that "%%Y" reads as a percent sign followed by a plain Y.
    ++i;
  }
  return true;
}

// The width is a minimum: 7 in width 4 gives "0007", while 12345 keeps all its digits.
QString Padded(qint64 value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Counts on CheckDateFormat having accepted the format. With "%Y%m%d-%H%M%S", 5 March 2024 at
// 09:07:02 gives "20240305-090702"; "%j" gives "065" for that day.
QString FormatDate(const QDateTime& t, const QString& format) {
  QString out;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const QDate d = t.date();
    const QTime h = t.time();
    switch (format[++i].unicode()) {
      case 'Y':
        out += Padded(d.year(), 4);
        break;
      case 'y':
        out += Padded(d.year() % 100, 2);
        break;
      case 'm':
        out += Padded(d.month(), 2);
        break;
      case 'd':
        out += Padded(d.day(), 2);
        break;
      case 'H':
        out += Padded(h.hour(), 2);
        break;
      case 'M':
        out += Padded(h.minute(), 2);
        break;
      case 'S':
        out += Padded(h.second(), 2);
        break;
      case 'j':
        out += Padded(d.dayOfYear(), 3);
        break;
      default:
        out += format[i];
        break;  // "%%"
    }
  }
  return out;
}

}  // namespace

std::optional<NameTemplate> NameTemplate::Parse(const QString& text, QString* error) {
  NameTemplate t;
  t.text_ = text;
  if (text.isEmpty()) {
    SetError(error, QCoreApplication::translate("NameTemplate", "名称模板为空"));
    return std::nullopt;
  }
  // Plain characters and unescaped braces gather here until a field or the end of the text closes
  // the run.
  QString literal;
  auto flush = [&] {
    if (!literal.isEmpty()) t.parts_.push_back({Kind::Text, literal, 0});
    literal.clear();
  };
  // A name never leaves its folder, whatever field or date format holds the separator.
  if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QChar(0))) {
    SetError(error,
             QCoreApplication::translate("NameTemplate", "名称模板中不能有文件夹分隔符：%1").arg(text));
    return std::nullopt;
  }
  // Text that starts every name with "." hides each output (or makes "." and ".."): refused before
  // the run rather than failing every picture.
  if (text.startsWith(QLatin1Char('.'))) {
    SetError(error, QCoreApplication::translate("NameTemplate", "名称模板会使文件名以“.”开头：%1").arg(text));
    return std::nullopt;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('}')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
        literal += c;
        ++i;
        continue;
      }
      SetError(error,
               QCoreApplication::translate("NameTemplate", "名称模板中的“}”没有对应的“{”：%1").arg(text));
      return std::nullopt;
    }
    if (c != QLatin1Char('{')) {
      literal += c;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
      literal += c;
      ++i;
      continue;
    }
    // A field ends at the first "}", so a date format cannot hold one. In "{name}_{n:04}" the
    // first field has i = 0 and close = 5, which leaves "name".
    const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
    if (close < 0) {
      SetError(error, QCoreApplication::translate("NameTemplate", "名称模板中的“{”没有闭合：%1").arg(text));
      return std::nullopt;
    }
    const QString field = text.mid(i + 1, close - i - 1);
    // Only the first colon splits, so "{date:%H:%M}" keeps "%H:%M" whole as its format.
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? field : field.left(colon);
    const QString arg = colon < 0 ? QString() : field.mid(colon + 1);
    Part part;
    if (key == QLatin1String("n")) {
      part.kind = Kind::Number;
      if (colon >= 0) {
        bool ok = false;
        part.width = arg.toInt(&ok);
        // The digit test refuses what toInt alone would take, such as "+4". "04" is read as
        // decimal 4, and 0 is refused because Expand takes width 0 as a bare {n} without padding.
        if (!ok || arg.isEmpty() ||
            !std::all_of(arg.begin(), arg.end(), [](QChar d) { return d.isDigit(); }) || part.width < 1 ||
            part.width > kMaxWidth) {
          SetError(error,
                   QCoreApplication::translate("NameTemplate", "名称模板中的序号宽度无效：{%1}").arg(field));
          return std::nullopt;
        }
      }
      t.usesNumber_ = true;
    } else if (key == QLatin1String("date")) {
      part.kind = Kind::Date;
      part.text = colon < 0 ? QStringLiteral("%Y%m%d-%H%M%S") : arg;
      if (part.text.isEmpty() || !CheckDateFormat(part.text, error)) {
        // CheckDateFormat has set its own message; an empty format, as in "{date:}", never reached
        // it and needs one here.
        if (part.text.isEmpty())
          SetError(error,
                   QCoreApplication::translate("NameTemplate", "名称模板中的日期格式无效：%1").arg(field));
        return std::nullopt;
      }
      t.usesDate_ = true;
    } else if (colon < 0 && key == QLatin1String("name")) {
      part.kind = Kind::Name;
    } else if (colon < 0 && key == QLatin1String("ext")) {
      part.kind = Kind::Ext;
    } else if (colon < 0 && key == QLatin1String("w")) {
      part.kind = Kind::Width;
      t.usesSize_ = true;
    } else if (colon < 0 && key == QLatin1String("h")) {
      part.kind = Kind::Height;
      t.usesSize_ = true;
    } else if (colon < 0 && key == QLatin1String("folder")) {
      part.kind = Kind::Folder;
    } else {
      SetError(error, QCoreApplication::translate("NameTemplate", "名称模板中有未知字段：{%1}").arg(field));
      return std::nullopt;
    }
    // The text before the field must go in ahead of it, since Expand follows the order of parts_:
    // "{name}_{n:04}" becomes Name, Text "_", Number of width 4.
    flush();
    t.parts_.push_back(part);
    i = close;
  }
  flush();
  return t;
}

std::optional<QString> NameTemplate::Expand(const NameFields& fields) const {
  const QFileInfo file(fields.source);
  const QString fileName = file.fileName();
  const QString ext = imaging::FileExtension(fileName);
  QString out;
  for (const Part& p : parts_) {
    switch (p.kind) {
      case Kind::Text:
        out += p.text;
        break;
      case Kind::Name:
        out += fileName.left(fileName.size() - ext.size());
        break;
      case Kind::Ext:
        out += ext.mid(1);
        break;
      case Kind::Number:
        out += p.width > 0 ? Padded(fields.number, p.width) : QString::number(fields.number);
        break;
      case Kind::Date:
        // One unknown value gives up the whole name, rather than leaving a gap that could make
        // several pictures share a name.
        if (!fields.taken.isValid()) return std::nullopt;
        out += FormatDate(fields.taken, p.text);
        break;
      case Kind::Width:
      case Kind::Height:
        if (!fields.size.isValid() || fields.size.isEmpty()) return std::nullopt;
        out += QString::number(p.kind == Kind::Width ? fields.size.width() : fields.size.height());
        break;
      case Kind::Folder:
        // Empty for a file directly in the root folder; a template of {folder} alone then gives an
        // empty stem, which PathIn refuses.
        out += QFileInfo(file.absolutePath()).fileName();
        break;
    }
  }
  return out;
}

std::optional<QString> NameTemplate::PathIn(const QString& folder, const NameFields& fields,
                                            const QString& extension) const {
  const std::optional<QString> stem = Expand(fields);
  if (!stem) return std::nullopt;
  const QString name = *stem + extension;
  // A leading "." would hide the picture from the list and every later job; a hidden source keeps
  // its kind, as with an affix.
  const bool hides =
      name.startsWith(QLatin1Char('.')) && !QFileInfo(fields.source).fileName().startsWith(QLatin1Char('.'));
  // An empty stem would leave nothing but the extension. "." and ".." need their own test because
  // hides is false when the source itself is hidden. The length can only be judged here, once the
  // fields are filled in.
  if (stem->isEmpty() || hides || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.toUtf8().size() > kMaxNameBytes)
    return std::nullopt;
  return QDir(folder).filePath(name);
}

QDateTime DateTaken(const QString& path) {
  const imaging::Source source = imaging::Source::FromFile(path);
  if (source.IsReadable()) {
    const QString text = imaging::ExifDateTimeOriginal(source.Meta().exif);
    // A missing or blank date, or one of zeros such as "0000:00:00 00:00:00", parses as invalid
    // and falls through to the file's modification time.
    const QDateTime taken = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (taken.isValid()) return taken;
  }
  const QFileInfo file(path);
  return file.exists() ? file.lastModified() : QDateTime();
}

// Opening a picture costs time, so a template without size or date fields leaves the file
// unopened. An unreadable picture keeps an invalid size, on which Expand returns nothing.
NameFields FieldsOf(const NameTemplate& tmpl, const QString& path, qint64 number) {
  NameFields fields;
  fields.source = path;
  fields.number = number;
  if (tmpl.UsesSize()) {
    const imaging::Source source = imaging::Source::Open(path);
    if (source.IsReadable()) fields.size = source.Size();
  }
  if (tmpl.UsesDate()) fields.taken = DateTaken(path);
  return fields;
}

std::optional<NameSort> NameSortOf(const QString& key) {
  if (key == QLatin1String("name")) return NameSort::Name;
  if (key == QLatin1String("date")) return NameSort::DateTaken;
  if (key == QLatin1String("file-time")) return NameSort::FileTime;
  return std::nullopt;
}

void SortForNaming(QStringList& paths, NameSort order) {
  struct Keyed {
    QString path;
    QString name;
    QDateTime time;
  };
  // The times are fetched once per path, before sorting: DateTaken opens the file, and a sort
  // compares each entry many times.
  std::vector<Keyed> keyed;
  keyed.reserve(size_t(paths.size()));
  for (const QString& path : paths) {
    QDateTime time;
    if (order == NameSort::DateTaken) time = DateTaken(path);
    if (order == NameSort::FileTime) time = QFileInfo(path).lastModified();
    keyed.push_back({path, QFileInfo(path).fileName(), time});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Pictures without a time come after those with one.
    if (a.time.isValid() != b.time.isValid()) return a.time.isValid();
    // For NameSort::Name no time was set, so this test and the one above tie and the name decides.
    // It also decides between photographs taken within the same second, as the EXIF text has no
    // finer part.
    if (a.time != b.time) return a.time < b.time;
    const int byName = CompareNames(a.name, b.name);
    if (byName != 0) return byName < 0;
    return a.path < b.path;
  });
  paths.clear();
  for (const Keyed& k : keyed) paths.push_back(k.path);
}

}  // namespace vorlanta::jobs
