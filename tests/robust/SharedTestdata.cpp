#include "SharedTestdata.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vorlanta::testing {

QString SharedTestdataDir() {
  const QString dir = QStringLiteral(VORLANTA_SHARED_TESTDATA);
  return QFileInfo(dir).isDir() ? QDir(dir).canonicalPath() : QString();
}

QStringList SharedPictures() {
  QStringList files;
  const QString dir = SharedTestdataDir();
  if (dir.isEmpty()) return files;
  const QStringList patterns{"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif", "*.tif", "*.tiff"};
  QDirIterator it(dir, patterns, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

bool ExpectedRefused(const QString& path) {
  const QFileInfo info(path);
  if (info.dir().dirName() == QLatin1String("pngsuite")) return info.fileName().startsWith('x');
  static const QStringList refused{
  };
  return refused.contains(info.fileName());
}

}  // namespace vorlanta::testing
