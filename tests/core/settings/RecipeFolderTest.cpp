/*
 * Tests the store that keeps each recipe as a JSON file in recipes/ under the configuration
 * folder. Recipes are addressed by name, while the tests look at the files on disk to see what
 * really happened. Calls return whether they succeeded and describe a failure in error. Names are
 * checked before the disk is changed, and links and oversized files are handled without touching
 * the target or loading the content.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "settings/RecipeFolder.h"
#include "support/Files.h"

using vorlanta::settings::RecipeFolder;
using vorlanta::testing::ReadBytes;
using vorlanta::testing::WriteBytes;

namespace {

TEST(RecipeFolder, SavesReadsListsAndRemovesInsideRecipes) {
  QTemporaryDir config;
  const RecipeFolder folder(config.path());
  EXPECT_EQ(folder.Path(), config.filePath("recipes"));
  EXPECT_TRUE(folder.Names().isEmpty());  // no folder yet
  QString error;
  // The first write also creates the recipes folder.
  ASSERT_TRUE(folder.Write("网页 2048", "{\"steps\": []}", &error)) << error.toStdString();
  ASSERT_TRUE(folder.Write("b", "{}", &error));
  EXPECT_EQ(ReadBytes(config.filePath("recipes/网页 2048.json")), "{\"steps\": []}");
  // Other files of the folder are no recipes.
  WriteBytes(config.filePath("recipes/notes.txt"), "x");
  WriteBytes(config.filePath("recipes/.hidden.json"), "{}");
  // A folder with the right suffix is no recipe either, so the suffix alone does not decide.
  QDir(config.path()).mkpath("recipes/dir.json");
  // Names come back sorted and without .json.
  EXPECT_EQ(folder.Names(), QStringList({"b", "网页 2048"}));
  QByteArray bytes;
  ASSERT_TRUE(folder.Read("网页 2048", bytes, &error));
  EXPECT_EQ(bytes, "{\"steps\": []}");
  ASSERT_TRUE(folder.Write("b", "{\"steps\": [{}]}", &error));  // replaced whole
  ASSERT_TRUE(folder.Read("b", bytes, &error));
  EXPECT_EQ(bytes, "{\"steps\": [{}]}");
  ASSERT_TRUE(folder.Remove("b", &error));
  EXPECT_FALSE(QFileInfo::exists(config.filePath("recipes/b.json")));
  // Removing a recipe that is already gone is a failure with a message, not a silent success.
  EXPECT_FALSE(folder.Remove("b", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(folder.Read("b", bytes, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A typed name stays one entry of recipes/: nothing is read, written or removed elsewhere.
TEST(RecipeFolder, NamesThatLeaveTheFolderAreRefused) {
  QTemporaryDir config;
  const RecipeFolder folder(config.path());
  WriteBytes(config.filePath("outside.json"), "keep");
  // If "../outside" were simply joined to the path, it would reach outside.json above. The last
  // name, at 260 characters, is longer than the 255 bytes that common file systems allow for one
  // entry.
  for (const QString& name : QStringList{"", "  ", "../outside", "..", ".", ".hidden", "a/b", "a\\b",
                                         "tab\there", "line\nbreak", " padded", QString(260, QChar('x'))}) {
    SCOPED_TRACE(name.toStdString());
    // NameError returns an empty text for a good name and a message for a bad one.
    EXPECT_FALSE(RecipeFolder::NameError(name).isEmpty());
    QString error;
    QByteArray bytes;
    EXPECT_FALSE(folder.Write(name, "{}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(folder.Read(name, bytes, &error));
    EXPECT_FALSE(folder.Remove(name, &error));
  }
  EXPECT_EQ(ReadBytes(config.filePath("outside.json")), "keep");
  // Even the refused writes must not have created the folder.
  EXPECT_FALSE(QFileInfo::exists(config.filePath("recipes")));
  // Inner spaces, brackets and Chinese characters are allowed; the leading space is what made "
  // padded" fail.
  EXPECT_TRUE(RecipeFolder::NameError("web-export (v2) 照片").isEmpty());
}

TEST(RecipeFolder, ALinkIsReplacedOrRemovedNeverWrittenThrough) {
  QTemporaryDir config;
  const RecipeFolder folder(config.path());
  QDir(config.path()).mkpath("recipes");
  WriteBytes(config.filePath("target.json"), "keep");
  ASSERT_TRUE(QFile::link(config.filePath("target.json"), config.filePath("recipes/linked.json")));
  QString error;
  // The new file takes the place of the link. Writing through the link would have changed
  // target.json.
  ASSERT_TRUE(folder.Write("linked", "{}", &error));
  EXPECT_FALSE(QFileInfo(config.filePath("recipes/linked.json")).isSymLink());
  EXPECT_EQ(ReadBytes(config.filePath("target.json")), "keep");
  ASSERT_TRUE(QFile::link(config.filePath("target.json"), config.filePath("recipes/other.json")));
  // Removing deletes the link itself, and the file it points to stays.
  ASSERT_TRUE(folder.Remove("other", &error));
  EXPECT_EQ(ReadBytes(config.filePath("target.json")), "keep");
}

TEST(RecipeFolder, AHugeFileIsRefusedUnread) {
  QTemporaryDir config;
  const RecipeFolder folder(config.path());
  // One byte over the limit is enough for the file to be refused.
  WriteBytes(config.filePath("recipes/big.json"), QByteArray(RecipeFolder::kMaxBytes + 1, ' '));
  QByteArray bytes;
  QString error;
  EXPECT_FALSE(folder.Read("big", bytes, &error));
  // The buffer stays empty, so no part of the content reaches the caller, and the message names
  // the file.
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_TRUE(error.contains("big.json")) << error.toStdString();
}

}  // namespace
