/*
 * Tests how the language is chosen and whether the English translation file is complete. The first
 * tests cover the command line option, the stored setting with the locale as fallback, and the
 * switch between translations at run time. The others read vorlanta_en.ts into a list of messages,
 * check each translation, and compare the list with a fresh lupdate run over the sources. A last
 * search looks for Chinese literals that skip translation. Paths to the source tree and to lupdate
 * come from macros set by the build.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "settings/IniFile.h"
#include "settings/Language.h"

namespace vorlanta::settings {
namespace {

// TakeLanguageOption edits the list in place and returns false if the option has no value or an
// unknown one. Having no option at all is fine and leaves the choice empty.
TEST(Language, TheLanguageOptionIsTakenOutWhereverItStands) {
  struct Case {
    QStringList arguments;
    bool known;
    std::optional<Language> chosen;
    QStringList left;
  } cases[] = {
      {{"prog", "percent", "--lang", "en", "dir"}, true, Language::English, {"prog", "percent", "dir"}},
      {{"prog", "--lang=ZH"}, true, Language::Chinese, {"prog"}},
      {{"prog", "dir"}, true, std::nullopt, {"prog", "dir"}},
      {{"prog", "--lang"}, false, std::nullopt, {"prog", "--lang"}},
      {{"prog", "--lang=fr", "dir"}, false, std::nullopt, {"prog", "dir"}},
  };
  for (Case& c : cases) {
    std::optional<Language> chosen;
    // Work on a copy, since the failure messages print the original arguments.
    QStringList arguments = c.arguments;
    EXPECT_EQ(TakeLanguageOption(arguments, chosen), c.known) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(chosen, c.chosen) << c.arguments.join(' ').toStdString();
    // The remaining arguments are compared just for accepted input, as a refused option is already
    // reported by the return value.
    if (c.known) EXPECT_EQ(arguments, c.left) << c.arguments.join(' ').toStdString();
  }
}

TEST(Language, CodesLocalesAndTheStoredChoice) {
  // Codes are trimmed and matched without case, but a locale name such as zh_CN is not a code.
  // LocaleLanguage below handles those, and gives English for the locales that are not Chinese.
  EXPECT_EQ(ParseLanguage("zh"), Language::Chinese);
  EXPECT_EQ(ParseLanguage(" EN "), Language::English);
  for (const char* bad : {"", "de", "zh_CN", "chinese"}) EXPECT_EQ(ParseLanguage(bad), std::nullopt) << bad;

  EXPECT_EQ(LocaleLanguage(QLocale("zh_CN")), Language::Chinese);
  EXPECT_EQ(LocaleLanguage(QLocale("zh_TW")), Language::Chinese);
  EXPECT_EQ(LocaleLanguage(QLocale::c()), Language::English);
  EXPECT_EQ(LocaleLanguage(QLocale("de_DE")), Language::English);

  QTemporaryDir dir;
  const QString path = dir.filePath("Vorlanta.ini");
  // A valid stored code wins over the locale. An empty or unknown one, such as fr, counts as no
  // choice, so zh_CN then gives Chinese and C gives English.
  struct Case {
    const char* file;
    const char* locale;
    Language expected;
  } cases[] = {
      {"", "zh_CN", Language::Chinese},
      {"", "C", Language::English},
      {"[Language]\nLanguage=\n", "C", Language::English},
      {"[Language]\nLanguage=zh\n", "C", Language::Chinese},
      {"[Language]\nLanguage=en\n", "zh_CN", Language::English},
      {"[Language]\nLanguage=fr\n", "zh_CN", Language::Chinese},
  };
  for (const Case& c : cases) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    // Closing flushes the text, so the IniFile created next reads the whole of it.
    file.close();
    EXPECT_EQ(ChosenLanguage(IniFile(path), QLocale(c.locale)), c.expected) << c.file << " / " << c.locale;
  }
}

TEST(Language, EnglishAndChineseTextsFromTheEngine) {
  // The translations belong to the one application object, which must exist before this test runs.
  // Installing Chinese has to displace the English translation, since the Chinese source text then
  // stands for itself.
  auto& app = *QCoreApplication::instance();
  InstallTranslations(app, Language::English);
  EXPECT_EQ(QCoreApplication::translate("JobFrame", "处理完成！"), "Done!");
  InstallTranslations(app, Language::Chinese);
  EXPECT_EQ(QCoreApplication::translate("JobFrame", "处理完成！"), "处理完成！");
}

struct Message {
  QString context, source, translation, type;
};

// Reads a Qt translation file in one forward pass. A context's name comes before its messages, so
// it is remembered and copied into each. A message element adds an empty entry, which the source
// and translation elements inside it then fill.
QList<Message> ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
  QXmlStreamReader xml(&file);
  QList<Message> messages;
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("message")) {
      messages.append({context, {}, {}, {}});
    } else if (xml.name() == QLatin1String("source")) {
      messages.last().source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      // The attribute has to be read first, because readElementText moves the reader on to the end
      // of the element.
      messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
      messages.last().translation = xml.readElementText();
    }
  }
  // Malformed XML ends the loop early, and a child element inside one of the texts read above
  // raises an error too. Both show up here instead of as a short list.
  EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
  return messages;
}

// A set ignores order and repetition, so a translation may turn "%1 of %2" into "%2 from %1" but
// may not lose a number.
QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
  while (it.hasNext()) found.insert(it.next().captured());
  return found;
}

const QString kTs = QStringLiteral(VORLANTA_SOURCE_DIR "/translations/vorlanta_en.ts");

// Every text has a finished English translation with the same placeholders and, where the source
// has one, an accelerator.
TEST(Translations, EveryTextHasItsEnglish) {
  const QList<Message> messages = ReadTs(kTs);
  ASSERT_FALSE(messages.isEmpty());
  for (const Message& m : messages) {
    SCOPED_TRACE(qPrintable(m.context + " / " + m.source));
    // A finished entry has no type attribute; lupdate sets one on entries that are unfinished or
    // no longer used.
    EXPECT_TRUE(m.type.isEmpty()) << qPrintable(m.type);
    EXPECT_FALSE(m.translation.trimmed().isEmpty());
    EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source));
    // Just the presence of an accelerator is compared, because the letter may differ between the
    // languages.
    EXPECT_EQ(m.source.contains(QRegularExpression("&\\w")),
              m.translation.contains(QRegularExpression("&\\w")));
  }
}

// The file holds exactly the texts of the code: lupdate over the sources finds no other.
TEST(Translations, TheFileHoldsEveryTextOfTheCode) {
  QTemporaryDir dir;
  // Writing to a new file leaves the one in the source tree untouched and keeps its old entries
  // out of the result.
  const QString fresh = dir.filePath("fresh_en.ts");
  QProcess lupdate;
  lupdate.start(QStringLiteral(VORLANTA_LUPDATE),
                {"-silent", "-locations", "none", "-source-language", "zh_CN", "-target-language", "en",
                 "-extensions", "cpp,h", QStringLiteral(VORLANTA_SOURCE_DIR "/src"), "-ts", fresh});
  // This is false if lupdate cannot be started or needs more than two minutes. The exit code has a
  // meaning only after it has finished.
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  // Context and source together identify a text, so the same words in two contexts must both be
  // present.
  QSet<QString> inCode, inFile;
  for (const Message& m : ReadTs(fresh)) inCode.insert(m.context + " / " + m.source);
  for (const Message& m : ReadTs(kTs)) inFile.insert(m.context + " / " + m.source);
  for (const QString& text : inCode - inFile)
    ADD_FAILURE() << "not in vorlanta_en.ts (cmake --build build --target update_translations): "
                  << qPrintable(text);
  for (const QString& text : inFile - inCode) ADD_FAILURE() << "no longer in the code: " << qPrintable(text);
}

// A Chinese text written as a plain literal would never be translated. Font family names are
// names, not texts.
TEST(Translations, NoChineseTextBypassesTranslation) {
  // Matches a literal passed straight to QString, QStringLiteral or QString::fromUtf8 that holds a
  // Chinese character, Chinese punctuation or a full-width form. Literals given to a translation
  // function do not match, as the pattern requires one of these three calls.
  const QRegularExpression plain(
      QStringLiteral("QString(Literal|::fromUtf8)?\\(\"[^\"]*[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  const QSet<QString> names{QStringLiteral("宋体")};
  QDirIterator files(QStringLiteral(VORLANTA_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int number = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
      ++number;
      // Drops a trailing comment, where Chinese text is allowed.
      const QString code = line.section(QStringLiteral("//"), 0, 0);
      QRegularExpressionMatchIterator it = plain.globalMatch(code);
      while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // A match is let through if the line from there on has a listed font family right before a
        // closing quote.
        bool isName = false;
        for (const QString& name : names)
          isName = isName || code.mid(match.capturedStart()).contains(name + '"');
        if (!isName)
          ADD_FAILURE() << qPrintable(file.fileName()) << ":" << number << ": " << qPrintable(line.trimmed());
      }
    }
  }
}

}  // namespace
}  // namespace vorlanta::settings
