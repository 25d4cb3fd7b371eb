// The load fuzzer's committed inputs in the plain build: its seed corpus, and every input that
// ever failed, each kept with its fix. The sanitizer build and the fuzz run replay them as well.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "HostileFiles.h"
#include "LoadCheck.h"

using namespace vorlanta::testing;
using namespace std::chrono_literals;

TEST(FuzzInputs, CorpusAndFormerFindingsPassTheLoadChecks) {
  int tried = 0;
  for (const char* folder : {"regressions/fuzz_load", "corpus/fuzz_load"}) {
    const QDir dir(QStringLiteral(VORLANTA_FUZZ_INPUTS "/") + folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(names.isEmpty()) << folder;
    for (const QString& name : names) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
      const QByteArray bytes = file.readAll();
      QString failed;
      RunBounded(name, 120s, [&] { failed = CheckLoad(bytes); });
      EXPECT_TRUE(failed.isEmpty()) << folder << '/' << qPrintable(name) << ": " << qPrintable(failed);
      ++tried;
    }
  }
  std::printf("fuzz inputs tried %d\n", tried);
}
