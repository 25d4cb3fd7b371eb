/*
 * Checks how output names are made from templates. Parse turns the text into a template or refuses
 * it with a message, and Expand fills in one picture's fields. PathIn adds folder and extension
 * and refuses names that cannot be used. The later tests take the fields from real files through
 * FieldsOf and check the orders in which files can be sorted before they are numbered. A refusal
 * shows as an empty optional, so a caller must test the result before using it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../../support/PhotoMetadata.h"
#include "../../support/TestPictures.h"
#include "jobs/NameTemplate.h"

namespace vorlanta::jobs {
namespace {

// The name ends at the last dot, so IMG.final.JPG gives IMG.final, and the extension keeps its
// case. {n:4} pads with zeros just as {n:04} does. %j is the day of the year: 6 May 2024 is
// 31+29+31+30+6 = 127. Doubled braces stand for single ones, so {{n}} {n}}} reads as a literal
// {n}, the number, and a literal closing brace.
TEST(NameTemplate, ExpandsEveryField) {
  NameFields fields;
  fields.source = QStringLiteral("/pics/Holiday 2024/IMG.final.JPG");
  fields.number = 7;
  fields.size = QSize(4032, 3024);
  fields.taken = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{name}", "IMG.final"},
      {"{name}_web", "IMG.final_web"},
      {"{ext}", "JPG"},
      {"{n}", "7"},
      {"{n:04}", "0007"},
      {"{n:4}", "0007"},
      {"{n:1}", "7"},
      {"{date}", "20240506-070809"},
      {"{date:%Y%m%d-%H%M%S}", "20240506-070809"},
      {"{date:%y.%m.%d %% %j}", "24.05.06 % 127"},
      {"{w}x{h}", "4032x3024"},
      {"{folder}-{name}", "Holiday 2024-IMG.final"},
      {"{{n}} {n}}}", "{n} 7}"},
      {"照片_{n:03}", "照片_007"},
  };
  for (const Case& c : cases) {
    QString error;
    const std::optional<NameTemplate> t = NameTemplate::Parse(QString::fromUtf8(c.text), &error);
    ASSERT_TRUE(t) << c.text << ": " << error.toStdString();
    const std::optional<QString> name = t->Expand(fields);
    ASSERT_TRUE(name) << c.text;
    EXPECT_EQ(name->toStdString(), c.expected) << c.text;
  }
  // A number wider than its padding is written whole.
  fields.number = 123456;
  EXPECT_EQ(NameTemplate::Parse(QStringLiteral("{n:04}"))->Expand(fields), QStringLiteral("123456"));
}

// The message has to quote the faulty piece, so that a user with several fields can find it. Field
// names are case-sensitive, a padding of 0 or 99 is out of range, and both kinds of slash are
// refused, inside a date format too, so a template cannot lead into another folder.
TEST(NameTemplate, RefusesBadTemplatesNamingTheFault) {
  struct Case {
    const char* text;
    const char* named;  // what the message must show
  };
  const Case cases[] = {
      {"{name}_{size}", "{size}"}, {"{Name}", "{Name}"},      {"{}", "{}"},         {"{name:x}", "{name:x}"},
      {"{n:0}", "{n:0}"},          {"{n:abc}", "{n:abc}"},    {"{n:-3}", "{n:-3}"}, {"{n:99}", "{n:99}"},
      {"{date:%Q}", "%Q"},         {"{date:%}", "%"},         {"{name", "{name"},   {"name}", "name}"},
      {"../{name}", "../{name}"},  {"{date:%Y/%m}", "%Y/%m"}, {"a\\b", "a\\b"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(NameTemplate::Parse(QString::fromUtf8(c.text), &error)) << c.text;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << c.text << ": " << error.toStdString();
  }
  QString error;
  EXPECT_FALSE(NameTemplate::Parse(QString(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(NameTemplate, PathInRefusesNamesThatCannotBeMade) {
  NameFields fields;
  fields.source = QStringLiteral("/pics/.hidden.jpg");
  // Gives an empty optional both when Parse refuses the text and when PathIn refuses the name;
  // checks that must tell the two apart call Parse directly, as the loop below does.
  const auto path = [&](const char* text, const char* ext = ".jpg") {
    const auto parsed = NameTemplate::Parse(QString::fromUtf8(text));
    return parsed ? parsed->PathIn(QStringLiteral("/out"), fields, QString::fromUtf8(ext))
                  : std::optional<QString>();
  };
  // A hidden source keeps its kind, as with an affix; a visible one is never hidden.
  EXPECT_EQ(path("{name}_s"), QStringLiteral("/out/.hidden_s.jpg"));
  EXPECT_EQ(path("a_{name}"), QStringLiteral("/out/a_.hidden.jpg"));
  fields.source = QStringLiteral("/pics/photo.jpg");
  EXPECT_FALSE(path(".{name}"));
  for (const char* dotted : {".{name}", ".", "..", ".x{n}"})  // refused before any picture
    EXPECT_FALSE(NameTemplate::Parse(QString::fromUtf8(dotted))) << dotted;
  // {ext} is the source's extension without its dot; the output's own is still added after it.
  EXPECT_EQ(path("{ext}"), QStringLiteral("/out/jpg.jpg"));
  EXPECT_FALSE(path("{w}"));     // the size is not known
  EXPECT_FALSE(path("{date}"));  // nor the date
  // A hidden source may pass on its leading dot, but that does not make room for the names . and
  // .. themselves.
  fields.source = QStringLiteral("/pics/.a");
  EXPECT_FALSE(path(".", ""));
  EXPECT_FALSE(path("..", ""));
  fields.source = QStringLiteral("/pics/.jpg");
  EXPECT_FALSE(path("{name}"));  // nothing before the extension
  // The limit is 255 for the whole file name, extension included: 251 letters and .jpg just fit,
  // 256 letters do not.
  EXPECT_FALSE(path(std::string(256, 'a').c_str(), ""));
  EXPECT_TRUE(path(std::string(251, 'a').c_str()));
}

class NameFieldsOfFiles : public ::testing::Test {
 protected:
  // Makes a 40x30 picture. The file time is set last, because writing the picture or its metadata
  // would change it again.
  QString Make(const char* name, const QDateTime& fileTime, bool camera) {
    const QString path = dir_.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(testing::WritePicture(path, QSize(40, 30)));
    if (camera) {
      EXPECT_TRUE(testing::WriteCameraMetadata(path));  // taken 2024:05:06 07:08:09, turned
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(fileTime, QFileDevice::FileModificationTime));
    return path;
  }
  QTemporaryDir dir_;
};

// The EXIF date wins over the file time, and the camera's turn swaps the sides, so the 40x30 photo
// reads as 30x40. The plain picture falls back to its file time and keeps its sides.
TEST_F(NameFieldsOfFiles, DateFromExifElseFileTimeAndSizeAsSeen) {
  const QDateTime fileTime(QDate(2020, 1, 2), QTime(3, 4, 5));
  const QString photo = Make("photo.jpg", fileTime, true);
  const QString plain = Make("plain.png", fileTime, false);
  const NameTemplate t = *NameTemplate::Parse(QStringLiteral("{date}_{w}x{h}_{n:02}"));
  EXPECT_EQ(t.Expand(FieldsOf(t, photo, 3)), QStringLiteral("20240506-070809_30x40_03"));
  EXPECT_EQ(t.Expand(FieldsOf(t, plain, 4)), QStringLiteral("20200102-030405_40x30_04"));
  // A file that holds no picture still has its file time, but no size.
  const QString broken = dir_.filePath(QStringLiteral("broken.jpg"));
  ASSERT_TRUE(testing::WriteBytes(broken, "not a picture"));
  EXPECT_TRUE(DateTaken(broken).isValid());
  // One field without a value, here the size, refuses the whole name rather than leaving a gap in
  // it.
  EXPECT_FALSE(t.Expand(FieldsOf(t, broken, 1)));
  EXPECT_FALSE(DateTaken(dir_.filePath(QStringLiteral("missing.jpg"))).isValid());
}

// Name order compares digits as numbers and ignores case: img1, img2, IMG3, img10. The tie on file
// time is broken by name, which puts d before c although c comes first in the input; a sort that
// merely kept the input order would fail.
TEST_F(NameFieldsOfFiles, SortOrders) {
  // Taken 2024 (EXIF) but the newest file; the others have no EXIF and are ordered by file time.
  const QString a = Make("img10.jpg", QDateTime(QDate(2025, 1, 1), QTime(0, 0)), true);
  const QString b = Make("img2.png", QDateTime(QDate(2023, 1, 1), QTime(0, 0)), false);
  const QString c = Make("IMG3.png", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), false);
  const QString d = Make("img1.png", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), false);  // a tie with c
  const QStringList all{a, b, c, d};
  const auto sorted = [&](NameSort order) {
    QStringList paths = all;
    SortForNaming(paths, order);
    return paths;
  };
  EXPECT_EQ(sorted(NameSort::Name), (QStringList{d, b, c, a}));
  EXPECT_EQ(sorted(NameSort::FileTime), (QStringList{b, d, c, a}));
  // By date taken, a moves from last place to second: its EXIF date of May 2024 lies between the
  // file times of 2023 and June 2024.
  EXPECT_EQ(sorted(NameSort::DateTaken), (QStringList{b, a, d, c}));
  EXPECT_EQ(NameSortOf(QStringLiteral("date")), NameSort::DateTaken);
  EXPECT_EQ(NameSortOf(QStringLiteral("file-time")), NameSort::FileTime);
  EXPECT_EQ(NameSortOf(QStringLiteral("name")), NameSort::Name);
  EXPECT_FALSE(NameSortOf(QStringLiteral("size")));
}

}  // namespace
}  // namespace vorlanta::jobs
