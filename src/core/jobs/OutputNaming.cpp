/*
 * Joins the output folder and a file name into one path, then works the affix into the name part
 * of that path alone.
 */
#include "OutputNaming.h"

#include <QDir>

#include "TextRules.h"

namespace vorlanta::jobs {

std::optional<QString> ApplyNameAffix(const QString& path, const QString& affix, AffixPosition position) {
  const QString trimmed = TrimText(affix);
  if (trimmed.isEmpty()) return path;
  if (trimmed.contains(QDir::separator()) || trimmed.contains(QLatin1Char('/'))) return std::nullopt;
  // Without a separator lastIndexOf gives -1, so a bare file name starts at 0.
  const qsizetype nameStart = path.lastIndexOf(QDir::separator()) + 1;
  QString result = path;
  if (position == AffixPosition::Prefix) {
    // A leading "." would hide the output from the file list and the next job.
    if (trimmed.startsWith(QLatin1Char('.')) && path.mid(nameStart, 1) != QLatin1String("."))
      return std::nullopt;
    return result.insert(nameStart, trimmed);
  }
  // A dot before nameStart belongs to a folder: with "_s", "/out/v1.2/pic" becomes
  // "/out/v1.2/pic_s", while "/out/pic.jpg" becomes "/out/pic_s.jpg".
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return result.insert(dot >= nameStart ? dot : path.size(), trimmed);
}

std::optional<QString> OutputPathFor(const QString& outputFolder, const QString& fileName,
                                     const OutputValues& output) {
  return ApplyNameAffix(WithSeparator(outputFolder) + fileName, output.affix, output.position);
}

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

}  // namespace vorlanta::jobs
