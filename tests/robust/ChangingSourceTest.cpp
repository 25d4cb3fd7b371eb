// Sources that other programs change while a job runs: every source is opened once, without
// blocking, and read only through that descriptor.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "JobHarness.h"
#include "support/ScriptedUi.h"

using namespace vorlanta::testing;
using namespace std::chrono_literals;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
  file.write(bytes);
}

// Swaps a listed picture for a named pipe when the job asks whether to replace its output: after
// the listing, before its render call runs.
class SwappingUi : public ScriptedUi {
 public:
  SwappingUi(QString source, QString output) : source_(std::move(source)), output_(std::move(output)) {}
  bool AskOverwrite(const QString& outputPath, bool& noHint) override {
    noHint = false;
    if (outputPath != output_) return true;
    const QByteArray name = QFile::encodeName(source_);
    EXPECT_EQ(::unlink(name.constData()), 0);
    EXPECT_EQ(::mkfifo(name.constData(), 0644), 0);
    return true;
  }

 private:
  QString source_;
  QString output_;
};

// 32 x 24 pictures: the width-or-height job (side 32) copies them, the conversions to their own
// type copy them, every other job decodes them.
const char* const kNames[] = {"a.png", "b.jpg", "c.png"};

void MakeSources(const QString& src) {
  QDir().mkpath(src);
  for (const char* name : kNames) {
    const QString n = QLatin1String(name);
    Write(src + '/' + n, Encode(Pattern(32, 24), n.endsWith("jpg") ? "jpg" : "png"));
  }
}

TEST(ChangingSources, ASourceThatBecomesAPipeFailsAtOnce) {
  for (const JobCase& job : AllJobs()) {
    if (job.inPlace) continue;  // renaming reads no picture
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out");
    MakeSources(src);
    QDir().mkpath(out);
    const QString output = out + '/' + job.outputName("b.jpg");
    Write(output, "an earlier output");
    SwappingUi ui(src + "/b.jpg", output);
    QElapsedTimer timer;
    timer.start();
    RunBounded(job.name, 60s, [&] { job.run(ListWithSubfolders(src), out, ui, {}); });
    std::printf("%s: %lld ms\n", job.name, static_cast<long long>(timer.elapsed()));
    ASSERT_EQ(ui.lines.size(), 3) << job.name;
    EXPECT_EQ(ui.lines[1], src + "/b.jpg" + job.failure) << job.name;
    EXPECT_EQ(ui.lines[2], src + "/c.png" + job.success) << job.name;
  }
}

// The path of a source is opened once per job: a second open could find another file there.
TEST(ChangingSources, EachSourceIsOpenedOnce) {
  for (const JobCase& job : AllJobs()) {
    if (job.inPlace) continue;
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out");
    MakeSources(src);
    QDir().mkpath(out);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const char* name : kNames)
      ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(src + '/' + name).constData(), IN_OPEN), 0);
    ScriptedUi ui;
    RunBounded(job.name, 60s, [&] { job.run(ListWithSubfolders(src), out, ui, {}); });
    std::map<int, int> opens;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;
           at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
        ++opens[reinterpret_cast<inotify_event*>(at)->wd];
    }
    ::close(watch);
    ASSERT_EQ(ui.lines.size(), 3) << job.name;
    EXPECT_EQ(opens.size(), 3u) << job.name;
    for (const auto& [wd, count] : opens) EXPECT_EQ(count, 1) << job.name << ": source " << kNames[wd - 1];
  }
}

}  // namespace
