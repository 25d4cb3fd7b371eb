/*
 * Decides which entries of a folder enter the file list. AdmitToList judges folders by their own
 * name and hands files to TypeFilter::Passes, which compares the end of the name with the captions
 * of the ticked types. Captions, ticked flags and the picture type table share one index, so their
 * order must stay the same.
 */
#include "TypeFilter.h"

namespace vorlanta::jobs {
namespace {

// Upper-cases a-z only: the test ignores the case of ASCII letters and nothing else.
QString AsciiUpper(QString text) {
  for (QChar& c : text) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  }
  return text;
}

QString LastFour(const QString& text) {
  // Characters, not UTF-16 units: a character outside the BMP counts once.
  const QList<uint> ucs4 = text.toUcs4();
  const qsizetype n = ucs4.size();
  const qsizetype from = n > 4 ? n - 4 : 0;
  QList<uint> tail = ucs4.mid(from);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}

}  // namespace

const QStringList& TypeFilter::Captions() {
  static const QStringList captions = [] {
    QStringList list;
    for (const imaging::PictureType& type : imaging::PictureTypes())
      list << QString::fromUtf8(type.filterCaption);
    return list;
  }();
  return captions;
}

bool TypeFilter::Passes(const QString& text) const {
  const QString tail = AsciiUpper(LastFour(text));
  const QStringList& captions = Captions();
  const imaging::PictureTypeList types = imaging::PictureTypes();
  for (int i = 0; i < captions.size(); ++i) {
    // "a.jpg" leaves ".JPG" and "a.jpeg" leaves "JPEG"; both occur in "JPEG (*.JPG;*.JPEG)".
    if (!ticked[i] || !captions[i].contains(tail)) continue;
    if (!types[size_t(i)].filterByExtension || imaging::HasExtension(text, types[size_t(i)].extensions))
      return true;
  }
  return false;
}

bool AdmitToList(const QString& fullPath, const QString& displayName, bool isFolder, const TypeFilter& types,
                 bool includeSubfolders) {
  if (isFolder) {
    if (!includeSubfolders) return false;
    const qsizetype dot = displayName.lastIndexOf(QLatin1Char('.'));
    // The last dot decides: "a.zip" is refused, "a.zip.old" is admitted, and a name without a dot
    // has an empty extension and is admitted.
    const QString ext = dot < 0 ? QString() : AsciiUpper(displayName.mid(dot));
    return ext != QLatin1String(".ZIP") && ext != QLatin1String(".CAB");
  }
  return types.Passes(fullPath);
}

}  // namespace vorlanta::jobs
