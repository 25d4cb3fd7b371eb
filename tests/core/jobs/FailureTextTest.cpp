// Every reason a picture can fail with has its text and its code, and the README and the manual
// page list them as the program gives them.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "jobs/FailureText.h"

namespace vorlanta::jobs {
namespace {

QString Read(const char* relative) {
  QFile file(QStringLiteral(VORLANTA_SOURCE_DIR "/") + QLatin1String(relative));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

TEST(FailureText, EveryReasonHasItsTextAndCodeAndIsDocumented) {
  const QString readme = Read("README.md");
  // The manual page breaks its lines where it likes and escapes its hyphens.
  const QString manual =
      Read("data/vorlanta-batch.1").replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\\'));
  ASSERT_FALSE(readme.isEmpty());
  ASSERT_FALSE(manual.isEmpty());
  QSet<QString> codes, texts;
  int reasons = 0;
  for (int i = 1;; ++i) {
    const auto cause = imaging::Failure(i);
    const QString code = FailureCode(cause);
    if (code.isEmpty()) break;  // past the last one
    ++reasons;
    const QString text = FailureText(imaging::Outcome::Failed(cause));
    SCOPED_TRACE(code.toStdString());
    EXPECT_FALSE(text.isEmpty());
    codes.insert(code);
    texts.insert(text);
    EXPECT_TRUE(readme.contains(QLatin1Char('`') + code + QLatin1Char('`')));
    EXPECT_TRUE(readme.contains(text));
    EXPECT_TRUE(manual.contains(code));
  }
  EXPECT_GE(reasons, 11);
  EXPECT_EQ(codes.size(), reasons);  // each its own
  EXPECT_EQ(texts.size(), reasons);
}

}  // namespace
}  // namespace vorlanta::jobs
