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
  // The output folder is made here because the command does not pass --create-output.
  ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(out));
  ASSERT_TRUE(WritePicture(QDir(source).filePath("a.png"), QSize(8, 6)));
  // The first four rows let the locale decide, with English for the plain C locale; the last two
  // set --lang against the locale, and --lang wins. Both spellings of the option appear, with a
  // space and with an equals sign.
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
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the settings of the
    // machine running the test do not matter.
    options.environment = {QStringLiteral("LC_ALL=") + c.locale};
    // The rows all write the same output file, so from the second row on it has to be replaced.
    const BatchResult run = Batch(QStringList{"convert"} + c.lang +
                                      QStringList{"--to", "bmp", "--overwrite", "yes", "--out", out, source},
                                  options);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.line))) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.finished))) << qPrintable(run.out);
  }
}

// The help and the usage errors are in the chosen language too; the option names stay.
TEST(BatchLanguage, HelpAndUsageErrorsFollowTheLanguage) {
  QTemporaryDir dir;
  // In the first two rows the usage error includes the hint about --help on its second line, in
  // the others only the first line. Both work because just the beginning is compared.
  const struct {
    const char* locale;
    QStringList lang;
    const char* usage;       // the first words of a job's help
    const char* option;      // a line of it
    const char* overview;    // the first words of the program's help
    const char* usageError;  // for --threads 0
    const char* unknownJob;
  } cases[] = {
      {"C.UTF-8",
       {},
       "Usage: vorlanta-batch crop",
       "Left margin (default: 0).",
       "Usage: vorlanta-batch JOB",
       "vorlanta-batch crop: --threads takes a number of at least 1\nTry 'vorlanta-batch crop --help'.\n",
       "vorlanta-batch: unknown job 'cut'"},
      {"zh_CN.UTF-8",
       {},
       "用法：vorlanta-batch crop",
       "左边距（默认：0）。",
       "用法：vorlanta-batch JOB",
       "vorlanta-batch crop: --threads 须为不小于 1 的数\n运行“vorlanta-batch crop --help”查看帮助。\n",
       "vorlanta-batch: 未知的任务“cut”"},
      {"zh_CN.UTF-8",
       {"--lang", "en"},
       "Usage: vorlanta-batch crop",
       "Left margin (default: 0).",
       "Usage: vorlanta-batch JOB",
       "vorlanta-batch crop: --threads takes a number of at least 1\n",
       "vorlanta-batch: unknown job 'cut'"},
      {"C",
       {"--lang=zh"},
       "用法：vorlanta-batch crop",
       "左边距（默认：0）。",
       "用法：vorlanta-batch JOB",
       "vorlanta-batch crop: --threads 须为不小于 1 的数\n",
       "vorlanta-batch: 未知的任务“cut”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.lang.join(' ').toStdString());
    BatchOptions options;
    options.environment = {QStringLiteral("LC_ALL=") + c.locale};
    // The language is given after the job and --help here, but in front of --help and of the job
    // name further down, so its position must not matter. In particular --help may not print
    // before a later --lang has been read.
    const BatchResult help = Batch(QStringList{"crop", "--help"} + c.lang, options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(c.usage))) << qPrintable(help.out);
    EXPECT_TRUE(help.out.contains(QString::fromUtf8(c.option))) << qPrintable(help.out);
    const BatchResult overview = Batch(c.lang + QStringList{"--help"}, options);
    EXPECT_TRUE(overview.out.startsWith(QString::fromUtf8(c.overview))) << qPrintable(overview.out);
    // The folders exist, which leaves --threads 0 as the thing to complain about.
    const BatchResult refused =
        Batch(QStringList{"crop", "--threads", "0", "--out", dir.path(), dir.path()} + c.lang, options);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.startsWith(QString::fromUtf8(c.usageError))) << qPrintable(refused.err);
    // An unknown job is reported in the chosen language too, so --lang has to take effect even
    // when no job is recognised.
    const BatchResult unknown = Batch(c.lang + QStringList{"cut"}, options);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.startsWith(QString::fromUtf8(c.unknownJob))) << qPrintable(unknown.err);
  }
}

TEST(BatchLanguage, UnknownLanguageDoesNotRun) {
  QTemporaryDir dir;
  // An unsupported language, no value and an empty value. The option is appended at the very end
  // because a bare --lang followed by another argument would take that as its value.
  for (const QStringList& lang :
       {QStringList{"--lang", "fr"}, QStringList{"--lang"}, QStringList{"--lang="}}) {
    const BatchResult run = Batch(QStringList{"convert", "--out", dir.path(), dir.path()} + lang);
    EXPECT_EQ(run.exitCode, 2) << qPrintable(lang.join(' '));
    // The message must name the option, so that status 2 is not owed to some other complaint.
    EXPECT_TRUE(run.err.contains("--lang")) << qPrintable(run.err);
  }
}

}  // namespace
}  // namespace vorlanta::testing
