/*
 * Tests the settings file: how numbers are read, how names are matched and how changes return to
 * disk. Written values reach the file through Save, so the tests read them back with a second
 * IniFile or compare the raw bytes. The later tests cover saving where the folder is read-only,
 * where the path is a link and where the folder does not exist.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "settings/IniFile.h"
#include "support/Files.h"

using vorlanta::settings::IniFile;

namespace {

// The file is closed when the helper returns, so the text is on disk before a test opens the path.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath("Vorlanta.ini");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

TEST(IniFile, IntegersDecimalHexAndInvalid) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir,
                                 "[Numbers]\n"
                                 "dec=42\nneg=-7\nhex=0x10\nupper=0XFF000008\nbare=0x\nmixed=12a\nempty=\n"
                                 "spaced =  5  \nhuge=99999999999\n");
  const IniFile ini(path);
  const struct {
    const char* key;
    // Hexadecimal values may use all 32 bits: 0XFF000008 is 4278190088, and less 4294967296 that
    // is -16777208. A decimal number too large for an int does not wrap but yields the default, as
    // do a bare 0x, trailing letters and an empty value.
    int expected;
  } cases[] = {{"dec", 42},   {"neg", -7},   {"hex", 16},   {"upper", -16777208}, {"bare", -1},
               {"mixed", -1}, {"empty", -1}, {"spaced", 5}, {"huge", -1},         {"missing", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("numbers", c.key, -1), c.expected) << c.key;
  // A number other than 0 reads as true, even a negative one.
  EXPECT_TRUE(ini.ReadBool("Numbers", "neg", false));
  EXPECT_FALSE(ini.ReadBool("Numbers", "missing", false));
}

TEST(IniFile, NamesMatchWithoutCaseAndWritesReplaceInPlace) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "; kept comment\n[percent]\npwidth=50\nother=x\n\n[Form]\nWidth=800\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Percent", "PWidth", "?"), "50");
  // The replaced line stays in its place but takes the new spelling of the key, while the section
  // header keeps its own. Height joins the end of the existing Form section, and Page is added at
  // the end of the file after a blank line.
  ini.WriteString("PERCENT", "PWidth", "70");
  ini.WriteInteger("Form", "Height", 600);
  ini.WriteString("Page", "ActivePage", "-1");
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(vorlanta::testing::ReadBytes(path),
            "; kept comment\n[percent]\nPWidth=70\nother=x\n\n[Form]\nWidth=800\nHeight=600\n\n[Page]\n"
            "ActivePage=-1\n");
}

TEST(IniFile, ByteOrderMarkIsNoPartOfTheFirstSection) {
  QTemporaryDir dir;
  // With the mark left in, the first line would not begin with a bracket and its section would not
  // be found. The carriage returns must not become part of the value either.
  const IniFile ini(WriteFile(dir, "\xEF\xBB\xBF[Form]\r\nWidth=800\r\n"));
  EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 800);
}

TEST(IniFile, LongValuesAreCutAndLineBreaksStayOnTheLine) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("Vorlanta.ini"));
  ini.WriteString("S", "long", QString(3000, QLatin1Char('a')));
  ini.WriteString("S", "broken", "one\ntwo");
  ASSERT_TRUE(ini.Save());
  const IniFile again(dir.filePath("Vorlanta.ini"));
  EXPECT_EQ(again.ReadString("S", "long", "").size(), IniFile::kMaxValueLength);
  // A line break inside a value would make "two" a line of its own in the file, so it comes back
  // as a space.
  EXPECT_EQ(again.ReadString("S", "broken", ""), "one two");
}

TEST(IniFile, StringsKeepTheirSpaces) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("Vorlanta.ini"));
  ini.WriteString("Rename", "NamePrefix", "  trip _ ");
  ini.WriteString("Crop", "Left", "");
  ASSERT_TRUE(ini.Save());
  const IniFile again(dir.filePath("Vorlanta.ini"));
  // Text keeps its outer spaces, whereas ReadInteger accepts a number with spaces around it.
  EXPECT_EQ(again.ReadString("rename", "nameprefix", "?"), "  trip _ ");
  // A key stored with an empty value is present, so the default of "0" must not be used.
  EXPECT_EQ(again.ReadString("Crop", "Left", "0"), "");
}

TEST(IniFile, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QTemporaryDir dir;
  IniFile ini(WriteFile(dir, "[Form]\nwidth=800\n"));
  ini.WriteInteger("Form", "width", 700);
  ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
  // No new file can be created beside the old one now, so Save has to write into the existing
  // file. A failed expectation does not end the test, which lets the permissions be restored and
  // the folder be deleted.
  EXPECT_TRUE(ini.Save());
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  EXPECT_EQ(IniFile(ini.Path()).ReadInteger("Form", "Width", 0), 700);
}

// The settings file may be a link to a shared one: that file is written, the link stays. What a
// killed save left in the folder is cleared away, the person's other files are not.
TEST(IniFile, SaveWritesThroughALinkToTheSettingsFileAndLeavesNoTemporary) {
  QTemporaryDir dir;
  const QString shared = dir.filePath("shared.ini");
  vorlanta::testing::WriteBytes(shared, "[Form]\nwidth=800\n");
  const QString path = dir.filePath("Vorlanta.ini");
  // The target is relative and is resolved from the folder of the link.
  ASSERT_EQ(::symlink("shared.ini", QFile::encodeName(path).constData()), 0);
  vorlanta::testing::WriteBytes(dir.filePath(".vorlanta-abcdefghij.tmp"), "");  // a killed save's
  // This name is hidden and ends in .tmp like the one above, but it does not follow the same
  // pattern, so Save must leave it.
  vorlanta::testing::WriteBytes(dir.filePath(".Vorlanta.ini.Ab12Cd.tmp"), "the person's");
  IniFile ini(path);
  ini.WriteInteger("Form", "width", 700);
  EXPECT_TRUE(ini.Save());
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  EXPECT_EQ(IniFile(shared).ReadInteger("Form", "Width", 0), 700);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{".Vorlanta.ini.Ab12Cd.tmp", "Vorlanta.ini", "shared.ini"}));
}

TEST(IniFile, SaveIntoMissingFolderFails) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("missing/Vorlanta.ini"));
  // Setting a value needs no file; the missing folder shows when Save returns false.
  ini.WriteInteger("Form", "width", 1);
  EXPECT_FALSE(ini.Save());
}

}  // namespace
