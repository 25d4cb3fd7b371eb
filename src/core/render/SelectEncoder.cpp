#include "SelectEncoder.h"

#include <QDir>

namespace vorlanta::render {

QString FileExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QDir::separator());
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? path.mid(dot) : QString();
}

bool HasExtension(const QString& path, std::initializer_list<const char*> extensions) {
  // Only ASCII letters are folded: Unicode folding would let e.g. the Kelvin sign match "k".
  QString ext = FileExtension(path);
  for (QChar& c : ext) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
  }
  for (const char* candidate : extensions) {
    if (ext == QLatin1String(candidate)) return true;
  }
  return false;
}

QString SelectEncoder(const QString& outputPath) {
  struct Row {
    std::initializer_list<const char*> extensions;
    const char* mime;
  };
  static const Row table[] = {
      {{".jpg", ".jpeg"}, "image/jpeg"}, {{".png"}, "image/png"},           {{".gif"}, "image/gif"},
      {{".bmp"}, "image/bmp"},           {{".tif", ".tiff"}, "image/tiff"},
  };
  for (const Row& row : table) {
    if (HasExtension(outputPath, row.extensions)) return QLatin1String(row.mime);
  }
  return QString();
}

bool IsTiffName(const QString& path) { return SelectEncoder(path) == QLatin1String("image/tiff"); }

}  // namespace vorlanta::render
