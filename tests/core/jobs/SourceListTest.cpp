/*
 * Reads one prepared temporary folder three times, as files only, with sub-folders, and with no
 * type ticked, and compares the names and order of the resulting items.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "jobs/SourceList.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

TEST(ReadSourceList, AdmitsAndOrdersAsTheFileListDoes) {
  QTemporaryDir dir;
  for (const char* name : {"img10.jpg", "img2.JPG", "a.jpe", "scanjpeg", "a.jfif", "a.jpg.bak", ".hidden.png",
                           "b.tiff", "notes.txt"}) {
    // The content is no picture at all, so admission here goes by name: scanjpeg passes without a
    // dot, a.jfif and a.jpg.bak do not.
    testing::WriteBytes(dir.filePath(QString::fromLatin1(name)), "x");
  }
  for (const char* name : {"zeta", "Alpha", "photos.zip", ".secret"})
    QDir(dir.path()).mkdir(QString::fromLatin1(name));
  auto names = [&](const SourceList& list) {
    QStringList result;
    for (const ListItem& item : list.items) result.push_back(QFileInfo(item.path).fileName());
    return result;
  };
  const SourceList flat = ReadSourceList(dir.path(), TypeFilter(), false);
  // Digits count as a number: img2 comes before img10, which plain character order would reverse.
  EXPECT_EQ(names(flat), (QStringList{"a.jpe", "b.tiff", "img2.JPG", "img10.jpg", "scanjpeg"}));
  EXPECT_EQ(flat.currentFolder, QDir(dir.path()).absolutePath());
  const SourceList withFolders = ReadSourceList(dir.path(), TypeFilter(), true);
  EXPECT_EQ(names(withFolders),
            (QStringList{"Alpha", "zeta", "a.jpe", "b.tiff", "img2.JPG", "img10.jpg", "scanjpeg"}));
  EXPECT_TRUE(withFolders.items[0].isFolder);
  TypeFilter none;
  none.ticked.fill(false);
  // The type ticks govern files only, so both folders stay.
  EXPECT_EQ(names(ReadSourceList(dir.path(), none, true)), (QStringList{"Alpha", "zeta"}));
}

}  // namespace
}  // namespace vorlanta::jobs
