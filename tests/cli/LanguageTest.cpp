// The command line's language: the locale's, or --lang.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "support/Batch.h"
#include "support/TestPictures.h"

namespace vorlanta::testing {
namespace {

TEST(BatchLanguage, LocaleAndLangChooseTheResultLinesAndMessages) {
  QTemporaryDir dir;
  const QString source = dir.filePath("src");
  const QString out = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(out));
  ASSERT_TRUE(WritePicture(QDir(source).filePath("a.png"), QSize(8, 6)));
  struct Case {
    const char* locale;
    QStringList lang;
    const char* line;      // the result line's text
    const char* finished;  // the final message
  } cases[] = {
      {"C", {}, "Converted!", "Done!"},
      {"C.UTF-8", {}, "Converted!", "Done!"},
      {"en_US.UTF-8", {}, "Converted!", "Done!"},
      {"zh_CN.UTF-8", {}, "类型转换成功！", "处理完成！"},
      {"C", {"--lang", "zh"}, "类型转换成功！", "处理完成！"},
      {"zh_CN.UTF-8", {"--lang=en"}, "Converted!", "Done!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.lang.join(' ').toStdString());
    BatchOptions options;
    options.environment = {QStringLiteral("LC_ALL=") + c.locale};
    const BatchResult run =
        Batch(QStringList{"convert"} + c.lang + QStringList{"--to", "bmp", "--overwrite", "yes", "--out", out, source},
              options);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.line))) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.finished))) << qPrintable(run.out);
  }
}

TEST(BatchLanguage, UnknownLanguageDoesNotRun) {
  QTemporaryDir dir;
  for (const QStringList& lang : {QStringList{"--lang", "fr"}, QStringList{"--lang"}, QStringList{"--lang="}}) {
    const BatchResult run = Batch(QStringList{"convert", "--out", dir.path(), dir.path()} + lang);
    EXPECT_EQ(run.exitCode, 2) << qPrintable(lang.join(' '));
    EXPECT_TRUE(run.err.contains("--lang")) << qPrintable(run.err);
  }
}

}  // namespace
}  // namespace vorlanta::testing
