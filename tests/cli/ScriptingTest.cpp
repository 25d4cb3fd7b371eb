// vorlanta-batch as a shell script or a scheduler drives it: names that hold control characters,
// interrupts, reasons, machine-readable output, lists and shards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/Batch.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::Batch;
using testing::PictureSize;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WritePicture;
using Result = testing::BatchResult;

class ScriptingTest : public ::testing::Test {
 protected:
  QString Src(const QString& name) const { return dir_.filePath(QStringLiteral("src/") + name); }
  QString Out(const QString& name = QString()) const { return dir_.filePath(QStringLiteral("out/") + name); }
  QStringList Percent(const QStringList& more) const {
    return QStringList{QStringLiteral("percent"), QStringLiteral("--width"), QStringLiteral("50"),
                       QStringLiteral("--height"), QStringLiteral("50"), QStringLiteral("--out"), Out(),
                       QStringLiteral("--create-output")} +
           more;
  }

  QTemporaryDir dir_;
};

TEST_F(ScriptingTest, ControlCharactersInNamesAreEscapedOnePictureOneLine) {
  struct Case {
    QString name;
    QString shown;
  };
  const Case cases[] = {
      {QStringLiteral("a\nb.png"), QStringLiteral("a\\nb.png")},
      {QStringLiteral("c\rd.png"), QStringLiteral("c\\rd.png")},
      {QStringLiteral("e\x1b[31mf.png"), QStringLiteral("e\\x1b[31mf.png")},
      {QStringLiteral("g\th.png"), QStringLiteral("g\\th.png")},
      {QStringLiteral("i\\j.png"), QStringLiteral("i\\\\j.png")},
      {QStringLiteral("k") + QChar(0x9b) + QStringLiteral("l.png"), QStringLiteral("k\\u009bl.png")},
  };
  for (const Case& c : cases) {
    QDir(Src(QString())).removeRecursively();
    ASSERT_TRUE(WritePicture(Src(c.name), QSize(8, 8)));
    const Result r = Batch(Percent({Src(QString())}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, Src(c.shown) + QStringLiteral("创建缩略图成功！\n处理完成！\n")) << r.out.toStdString();
  }
}

// Started with a terminal on standard input, so that --overwrite ask waits at the prompt: the
// interrupt then comes at a known point, with later pictures still to do.
TEST_F(ScriptingTest, InterruptEndsWithoutTheFinalMessageAndStatus130) {
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(WritePicture(Src(name), QSize(8, 8)));
  ASSERT_TRUE(WriteBytes(Out("a_s.png"), "old"));
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const QByteArray slaveName = ::ptsname(master);

  QProcess process;
  process.setProgram(QStringLiteral(VORLANTA_BATCH));
  process.setArguments(Percent({"--overwrite", "ask", "--threads", "1", Src(QString())}));
  process.setChildProcessModifier([slaveName] {
    const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
    if (slave >= 0) ::dup2(slave, STDIN_FILENO);
  });
  process.start();
  ASSERT_TRUE(process.waitForStarted());
  QByteArray err;
  QElapsedTimer clock;
  clock.start();
  while (!err.contains("是否覆盖") && clock.elapsed() < 60000) {
    process.waitForReadyRead(100);
    err += process.readAllStandardError();
  }
  ASSERT_TRUE(err.contains("是否覆盖")) << err.toStdString();
  ::kill(pid_t(process.processId()), SIGINT);
  // The signal goes to the main thread, blocked in the prompt's read: its handler runs before
  // that read can return the answer.
  ASSERT_EQ(::write(master, "y\n", 2), 2);
  ASSERT_TRUE(process.waitForFinished(60000));
  ::close(master);
  EXPECT_EQ(process.exitCode(), 130);
  // The picture in hand is finished; nothing after it is started, and no final message.
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), Src("a.png") + QStringLiteral("创建缩略图成功！\n"));
  EXPECT_EQ(PictureSize(Out("a_s.png")), QSize(4, 4));
  EXPECT_FALSE(QFile::exists(Out("b_s.png")));
}

}  // namespace
}  // namespace vorlanta
