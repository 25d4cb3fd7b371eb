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
      "monkey12.jpg",                        // 12-bit samples: the JPEG library reads 8-bit ones
      "test_float64_predictor2_be_lzw.tif",  // 64-bit floating-point samples: data, not a picture
      "test_float64_predictor2_le_lzw.tif",
      "testfax3_bug54_1dnoEOL.tif",  // fax lines without their end codes: libtiff gives up
      "testfax3_bug_513.tiff",       // a fax line that overruns its buffer
  };
  return refused.contains(info.fileName());
}

}  // namespace vorlanta::testing
