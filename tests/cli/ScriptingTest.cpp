// vorlanta-batch as a shell script or a scheduler drives it: names that hold control characters,
// interrupts, reasons, machine-readable output, lists and shards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>

#include "Version.h"
#include "support/Batch.h"
#include "support/OrientedPictures.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::Batch;
using testing::PictureSize;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WritePicture;
using Result = testing::BatchResult;

// No pictures are made in advance: each test fills src itself, and those that loop over cases
// empty the folders between them. Src with an empty name gives the source folder.
class ScriptingTest : public ::testing::Test {
 protected:
  QString Src(const QString& name) const { return dir_.filePath(QStringLiteral("src/") + name); }
  QString Out(const QString& name = QString()) const { return dir_.filePath(QStringLiteral("out/") + name); }
  // Halves both sides and may create the output folder. Unlike a complete command it names no
  // source: the caller adds a folder or --files-from, since the tests need both.
  QStringList Percent(const QStringList& more) const {
    return QStringList{QStringLiteral("percent"),
                       QStringLiteral("--width"),
                       QStringLiteral("50"),
                       QStringLiteral("--height"),
                       QStringLiteral("50"),
                       QStringLiteral("--out"),
                       Out(),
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
    // Leaves one picture in the source folder, so that the whole output can be compared: one line
    // for the picture and one for the end of the job. A raw newline in a name would make it three.
    QDir(Src(QString())).removeRecursively();
    ASSERT_TRUE(WritePicture(Src(c.name), QSize(8, 8)));
    const Result r = Batch(Percent({Src(QString())}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, Src(c.shown) + QStringLiteral("创建缩略图成功！\n处理完成！\n")) << r.out.toStdString();
  }
}

// A pseudo-terminal: the program gets its other end as the descriptor given to Attach.
struct Terminal {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test program. The
  // descriptor is -1 when none could be opened.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  // Stays empty unless the terminal was opened, granted and unlocked, and so doubles as the sign
  // of success that IsOpen reads. ptsname returns a buffer that its next call may overwrite, so
  // the name is copied here.
  QByteArray slaveName;
  Terminal() {
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slaveName = ::ptsname(master);
  }
  ~Terminal() {
    if (master >= 0) ::close(master);
  }
  bool IsOpen() const { return !slaveName.isEmpty(); }
  // Call it before start(): the function given here runs in the child process, between fork and
  // exec. It holds its own copy of the name, and makes just two system calls, because little else
  // may be done at that point. dup2 then puts the terminal in place of what QProcess had set up
  // for the descriptor.
  void Attach(QProcess& process, int descriptor) const {
    process.setChildProcessModifier([name = slaveName, descriptor] {
      const int slave = ::open(name.constData(), O_RDWR | O_NOCTTY);
      if (slave >= 0) ::dup2(slave, descriptor);
    });
  }
};

// Started with a terminal on standard input, so that --overwrite ask waits at the prompt: the
// signal then comes at a known point, with later pictures still to do. SIGTERM (a scheduler
// ending the task) stops the job as Ctrl+C does.
TEST_F(ScriptingTest, InterruptOrTerminateStopsTheJobWithItsStatus) {
  // The status is the shell's convention of 128 plus the signal number: SIGINT is 2 and gives 130,
  // SIGTERM is 15 and gives 143.
  struct Case {
    int signal;
    int status;
    bool json;
  };
  for (const Case c : {Case{SIGINT, 130, false}, Case{SIGTERM, 143, false}, Case{SIGTERM, 143, true}}) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.json ? " json" : ""));
    // Removes the temporary folder itself, so that no case sees the files of the one before;
    // writing the pictures makes the folders again.
    QDir(dir_.path()).removeRecursively();
    for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(WritePicture(Src(name), QSize(8, 8)));
    // An output already there for the first picture is what brings up the prompt. With one thread,
    // b.png and c.png are still waiting when it appears.
    ASSERT_TRUE(WriteBytes(Out("a_s.png"), "old"));
    const Terminal terminal;
    ASSERT_TRUE(terminal.IsOpen());
    QProcess process;
    process.setProgram(QStringLiteral(VORLANTA_BATCH));
    process.setArguments(Percent({"--overwrite", "ask", "--threads", "1", Src(QString())}) +
                         (c.json ? QStringList{"--json"} : QStringList()));
    terminal.Attach(process, STDIN_FILENO);
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    // Collects standard error until the prompt is seen, for at most a minute. The result of
    // waitForReadyRead is not used: it speaks for standard output, the current read channel, so
    // each pass simply reads whatever has arrived on standard error.
    while (!err.contains("是否覆盖") && clock.elapsed() < 60000) {
      process.waitForReadyRead(100);
      err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("是否覆盖")) << err.toStdString();
    ::kill(pid_t(process.processId()), c.signal);
    // The signal goes to the main thread, blocked in the prompt's read: its handler runs before
    // that read can return the answer.
    ASSERT_EQ(::write(terminal.master, "y\n", 2), 2);
    ASSERT_TRUE(process.waitForFinished(60000));
    // The program must catch the signal and exit by itself. Had the signal killed it, this would
    // be CrashExit and the exit code would mean nothing.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    // The picture in hand is abandoned (its old output kept), nothing after it is started, and
    // no final message; the JSON summary says that the job was stopped.
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (c.json) {
      const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      // The picture at the prompt and the summary. b.png and c.png get no line, so the count of
      // stopped pictures below is 1 and not 3.
      ASSERT_EQ(lines.size(), 2) << out.toStdString();
      const QJsonObject picture = QJsonDocument::fromJson(lines[0].toUtf8()).object();
      EXPECT_EQ(picture.value("status").toString(), QStringLiteral("failed"));
      EXPECT_EQ(picture.value("reason").toString(), QStringLiteral("stopped"));
      const QJsonObject summary = QJsonDocument::fromJson(lines[1].toUtf8()).object();
      EXPECT_TRUE(summary.value("stopped").toBool()) << lines[1].toStdString();
      EXPECT_EQ(summary.value("reasons").toObject().value("stopped").toInt(), 1);
    } else {
      EXPECT_EQ(out, Src("a.png") + QStringLiteral("创建缩略图失败！\n"));
    }
    // The prompt was answered with yes, but after the signal: the answer must no longer lead to an
    // overwrite.
    EXPECT_EQ(ReadBytes(Out("a_s.png")), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(Out("b_s.png")));
  }
}

// Standard error on a terminal: the progress line, redrawn in place; standard output unchanged.
TEST_F(ScriptingTest, ProgressOnATerminalOnly) {
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(WritePicture(Src(name), QSize(8, 8)));
  const Terminal terminal;
  ASSERT_TRUE(terminal.IsOpen());
  QProcess process;
  process.setProgram(QStringLiteral(VORLANTA_BATCH));
  process.setArguments(Percent({"--threads", "1", Src(QString())}));
  // Only standard error goes to the terminal. Standard output stays a pipe to the test, so it can
  // be checked separately for being free of the progress line.
  terminal.Attach(process, STDERR_FILENO);
  process.start();
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  // Three pictures and the final message, each ending in one newline.
  EXPECT_EQ(process.readAllStandardOutput().count('\n'), 4);
  ::fcntl(terminal.master, F_SETFL, O_NONBLOCK);
  QByteArray shown;
  char buffer[4096];
  // Reads what the terminal still holds after the program has ended. The descriptor was made
  // non-blocking, so when nothing is left read returns 0 or an error, depending on the system, and
  // either ends the loop instead of hanging the test.
  for (ssize_t n; (n = ::read(terminal.master, buffer, sizeof buffer)) > 0;) shown.append(buffer, int(n));
  EXPECT_TRUE(shown.contains("\r" + QStringLiteral("已处理 3/3 张").toUtf8())) << shown.toStdString();
  // Carriage return, then the sequence that erases to the end of the line, so that the shell's
  // prompt starts on an empty line.
  EXPECT_TRUE(shown.endsWith("\r\x1b[K"));  // cleared before the program ends
}

// A PNG whose header claims width x height; the pixels never follow.
QByteArray PngHeader(quint32 width, quint32 height) {
  // PNG stores its numbers with the highest byte first, whatever the machine's own order.
  const auto be = [](quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
  };
  // The CRC-32 that PNG puts after each chunk, computed bit by bit. 0u - (c & 1u) is all ones when
  // the lowest bit is set and zero otherwise, so the polynomial is applied only when a 1 is
  // shifted out. The cast to quint8 keeps bytes above 0x7F from being sign-extended.
  const auto crc = [](const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data) {
      c ^= quint8(byte);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // Takes the four letters of the type together with the data, because the checksum covers both
  // while the length counts the data alone. For IHDR that is 17 bytes in and a length of 13.
  const auto chunk = [&](const QByteArray& typeAndData) {
    return be(quint32(typeAndData.size() - 4)) + typeAndData + be(crc(typeAndData));
  };
  // After the size come 8 bits per channel, colour type 2 (RGB), and zeros for compression, filter
  // and interlacing. The length is given because the zero bytes would otherwise end the string.
  const QByteArray ihdr = QByteArray("IHDR") + be(width) + be(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
  // The checksums are right, so a reader can accept the header and learn the claimed size. The two
  // bytes in IDAT are no pixel data.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk("IDATxx") + chunk("IEND");
}

// Each non-empty line must be a JSON document by itself; a newline written raw inside a name would
// split its object and fail here. The function returns a value, so it can only record the failure
// and go on, adding an empty object in that line's place.
QVector<QJsonObject> JsonLines(const QString& out) {
  QVector<QJsonObject> objects;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    objects.push_back(document.object());
  }
  return objects;
}

// Every file below root by its relative path, with its bytes.
QMap<QString, QByteArray> Tree(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Relative paths let trees below different roots be compared directly, as the shards test does
    // with out and whole. Hidden files are included, so a leftover temporary file would make the
    // trees differ.
    files.insert(QDir(root).relativeFilePath(path), ReadBytes(path));
  }
  return files;
}

// Each case sets up one picture that fails for one cause, then runs the job twice: as text, where
// the reason is a sentence on standard error, and as JSON, where it is a fixed code. A run that
// fails writes no output, so the second finds the same state as the first.
TEST_F(ScriptingTest, EachFailedFileGetsItsReasonOnStandardError) {
  struct Case {
    const char* what;
    QString name;
    // Gets the path at which the source is to be made. Some cases also prepare the output folder,
    // which exists and is empty by then.
    std::function<void(const QString& source)> make;
    QString reason;  // the start of the text after "vorlanta-batch: SOURCE: "
    QString code;
  };
  const auto picture = [](const QString& path) { ASSERT_TRUE(WritePicture(path, QSize(8, 8))); };
  // Where the system has a say, the expected text is built with strerror, so it does not depend on
  // the wording of the system's message. The header of f.png claims 20000x20000, which is 400
  // million pixels, in a file of a few dozen bytes. g.png is 1x1, so half of it is less than a
  // pixel.
  const Case cases[] = {
      {"existing output", "a.png",
       [&](const QString& path) {
         picture(path);
         ASSERT_TRUE(WriteBytes(Out("a_s.png"), "old"));
       },
       QStringLiteral("输出文件已存在，未覆盖"), "output-exists"},
      {"damaged", "b.jpg", [](const QString& path) { ASSERT_TRUE(WriteBytes(path, "not a picture")); },
       QStringLiteral("不是图片或图片已损坏"), "not-a-picture"},
      {"no encoder", "c.jpe",
       [](const QString& path) { ASSERT_TRUE(WritePicture(path, QSize(8, 8), "jpeg")); },
       QStringLiteral("不支持的图片类型"), "unsupported-type"},
      {"unreadable", "d.png",
       [&](const QString& path) {
         // The picture has to be written before its permissions are taken away. The same order
         // holds below for the output folder, which must exist before it is made read-only.
         picture(path);
         ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
       },
       QStringLiteral("无法读取：") + QString::fromLocal8Bit(std::strerror(EACCES)), "cannot-read"},
      {"unwritable output folder", "e.png",
       [&](const QString& path) {
         picture(path);
         QDir().mkpath(Out());
         ASSERT_EQ(::chmod(QFile::encodeName(Out()).constData(), 0555), 0);
       },
       QStringLiteral("无法写入：") + QString::fromLocal8Bit(std::strerror(EACCES)), "cannot-write"},
      {"too large", "f.png",
       [](const QString& path) { ASSERT_TRUE(WriteBytes(path, PngHeader(20000, 20000))); },
       QStringLiteral("图片太大"), "too-large"},
      {"smaller than a pixel at 50 %", "g.png",
       [](const QString& path) { ASSERT_TRUE(WritePicture(path, QSize(1, 1))); },
       QStringLiteral("结果小于一个像素"), "too-small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(QFile::encodeName(Out()).constData(), 0755);
    // Works only because the folder was made writable again just before: a case that took the
    // write permission away would otherwise keep its files from being removed.
    QDir(Out()).removeRecursively();
    QDir(Src(QString())).removeRecursively();
    QDir().mkpath(Out());
    c.make(Src(c.name));
    const Result plain = Batch(Percent({Src(QString())}), testing::Limited(60, true));
    EXPECT_EQ(plain.exitCode, 1);
    // Standard output says only that the picture failed; the reason is left to standard error,
    // where the exact comparison allows a single line.
    EXPECT_EQ(plain.Lines(),
              QStringList{Src(c.name) + QStringLiteral("创建缩略图失败！")} << QStringLiteral("处理完成！"));
    EXPECT_EQ(plain.err, QStringLiteral("vorlanta-batch: %1: %2\n").arg(Src(c.name), c.reason));
    const Result json = Batch(Percent({"--json", Src(QString())}), testing::Limited(60, true));
    const QVector<QJsonObject> objects = JsonLines(json.out);
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0]["reason"].toString(), c.code);
    EXPECT_EQ(objects[0]["status"].toString(), "failed");
  }
  ::chmod(QFile::encodeName(Out()).constData(), 0755);
}

// --overwrite yes allows replacing files from earlier, but not a source of the same run nor an
// output the run has just written. Each has its own reason code, and the other picture involved
// still succeeds.
TEST_F(ScriptingTest, NoOutputReplacesAPictureOfTheRunOrAnEarlierOutput) {
  // a.jpeg converted to JPEG beside a.jpg, every overwrite allowed: a.jpg stays the picture it was.
  ASSERT_TRUE(WritePicture(Src("a.jpg"), QSize(20, 20)));
  ASSERT_TRUE(WritePicture(Src("a.jpeg"), QSize(40, 20), "jpeg"));
  const QByteArray jpg = ReadBytes(Src("a.jpg"));
  // The output folder is the source folder, so a.jpeg converted to .jpg would land on a.jpg, which
  // is also a picture of this run.
  const QStringList convert{"convert", "--to",  "jpg",          "--overwrite",
                            "yes",     "--out", Src(QString()), Src(QString())};
  const Result plain = Batch(convert);
  EXPECT_EQ(plain.exitCode, 1);
  // a.jpg maps to itself, which counts as a success and leaves its bytes as they were; only a.jpeg
  // is refused.
  EXPECT_EQ(plain.Lines(), (QStringList{Src("a.jpeg") + "没有进行类型转换！", Src("a.jpg") + "类型转换成功！",
                                        "处理完成！"}));
  EXPECT_EQ(plain.err, "vorlanta-batch: " + Src("a.jpeg") + ": 输出文件是本次处理的源图片，未覆盖\n");
  const Result json = Batch(convert + QStringList{"--json"});
  const QVector<QJsonObject> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 3);
  EXPECT_EQ(objects[0]["reason"].toString(), "output-is-source");
  EXPECT_EQ(objects[0]["message"].toString(), "输出文件是本次处理的源图片，未覆盖");
  EXPECT_EQ(objects[2]["reasons"].toObject()["output-is-source"].toInt(), 1);
  EXPECT_EQ(ReadBytes(Src("a.jpg")), jpg);

  // Two pictures of one name from a list, flat into one folder: the first one's output is kept.
  ASSERT_TRUE(WritePicture(Src("x1/same.png"), QSize(20, 20)));
  ASSERT_TRUE(WritePicture(Src("x2/same.png"), QSize(40, 40)));
  ASSERT_TRUE(
      WriteBytes(dir_.filePath("list"), QFile::encodeName(Src("x1/same.png") + "\n" + Src("x2/same.png"))));
  // Without --base the outputs of a list go flat into one folder, so both pictures are to be named
  // same_s.png.
  const Result flat = Batch(Percent({"--overwrite", "yes", "--json", "--files-from", dir_.filePath("list")}));
  EXPECT_EQ(flat.exitCode, 1);
  const QVector<QJsonObject> lines = JsonLines(flat.out);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0]["status"].toString(), "ok");
  EXPECT_EQ(lines[1]["reason"].toString(), "output-written-by-run");
  EXPECT_EQ(lines[1]["message"].toString(), "输出文件已由本次处理的另一张图片写入，未覆盖");
  // Half of the first picture's 20x20. The second, 40x40, would have left 20x20 here, so the size
  // tells whose output was kept.
  EXPECT_EQ(PictureSize(Out("same_s.png")), QSize(10, 10));
}

// Every line that a run writes on standard error is a reason in the one form, also where the
// system or a library has something to say: a name too long, a link in the output tree, a TIFF
// that Qt's own reader tries after ours.
TEST_F(ScriptingTest, EveryMessageOfARunIsAReasonInTheDocumentedForm) {
  struct Case {
    const char* what;
    std::function<void()> make;
    QStringList arguments;
    QStringList paths;  // what the lines name, in order
  };
  // Common file systems allow 255 bytes in a name, so with 260 letters it is the system that
  // refuses the renaming.
  const QString longName = QString(260, QLatin1Char('p'));
  const Case cases[] = {
      {"a new name too long",
       [&] { ASSERT_TRUE(WritePicture(Src("a.png"), QSize(8, 8))); },
       {"rename", "--name", longName, Src(QString())},
       {Src("a.png")}},
      {"a link in the output tree",
       [&] {
         ASSERT_TRUE(WritePicture(Src("sub/a.png"), QSize(8, 8)));
         QDir().mkpath(Out());
         QDir().mkpath(dir_.filePath("elsewhere"));
         // The job would have to write through this link to mirror src/sub. Two lines are
         // expected: one for the link itself, then one for the picture that could not be written.
         ASSERT_TRUE(QFile::link(dir_.filePath("elsewhere"), Out("sub")));
       },
       Percent({"--subfolders", Src(QString())}),
       {Out("sub"), Src("sub/a.png")}},
      {"a TIFF that no reader takes",
       [&] { ASSERT_TRUE(WriteBytes(Src("bad.tif"), QByteArray("II*\0garbage", 11))); },
       {"convert", "--to", "png", "--out", Out(), "--create-output", Src(QString())},
       {Src("bad.tif")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(Out()).removeRecursively();
    QDir(Src(QString())).removeRecursively();
    QDir().mkpath(Src(QString()));
    c.make();
    const Result r = Batch(c.arguments);
    EXPECT_EQ(r.exitCode, 1);
    const QStringList err = r.err.split('\n', Qt::SkipEmptyParts);
    // Stops here on a wrong count, because the loop below uses the same index for both lists.
    ASSERT_EQ(err.size(), c.paths.size()) << r.err.toStdString();
    for (int i = 0; i < err.size(); ++i) {
      const QString start = "vorlanta-batch: " + c.paths[i] + ": ";
      // The comparison of sizes demands some text after the prefix; an empty reason would pass
      // startsWith alone.
      EXPECT_TRUE(err[i].startsWith(start) && err[i].size() > start.size()) << err[i].toStdString();
    }
  }
}

// With four threads the pictures may finish in another order than they were listed. Both streams
// must still follow the list: failures at a, c and d, and the success of b in between with no line
// on standard error.
TEST_F(ScriptingTest, ReasonsComeInTheOrderOfTheLines) {
  ASSERT_TRUE(WriteBytes(Src("a.jpg"), "junk"));
  ASSERT_TRUE(WritePicture(Src("b.png"), QSize(8, 8)));
  ASSERT_TRUE(WritePicture(Src("c.png"), QSize(8, 8)));
  ASSERT_TRUE(WritePicture(Src("d.jpe"), QSize(8, 8), "jpeg"));
  ASSERT_TRUE(WriteBytes(Out("c_s.png"), "old"));
  const Result r = Batch(Percent({"--threads", "4", Src(QString())}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.Lines(), (QStringList{Src("a.jpg") + "创建缩略图失败！", Src("b.png") + "创建缩略图成功！",
                                    Src("c.png") + "创建缩略图失败！", Src("d.jpe") + "创建缩略图失败！",
                                    "处理完成！"}));
  const QStringList err = r.err.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(err.size(), 3) << r.err.toStdString();
  EXPECT_TRUE(err[0].startsWith("vorlanta-batch: " + Src("a.jpg") + ": "));
  EXPECT_TRUE(err[1].startsWith("vorlanta-batch: " + Src("c.png") + ": "));
  EXPECT_TRUE(err[2].startsWith("vorlanta-batch: " + Src("d.jpe") + ": "));
}

TEST_F(ScriptingTest, JsonHasOneObjectPerPictureThenTheSummary) {
  ASSERT_TRUE(WritePicture(Src("a.png"), QSize(40, 20)));
  ASSERT_TRUE(WritePicture(Src("sub/b.jpg"), QSize(30, 10)));
  ASSERT_TRUE(WriteBytes(Src("sub/c.gif"), "GIF89a broken"));
  ASSERT_TRUE(WritePicture(Src("sub/deeper/d\ne.bmp"), QSize(10, 10)));
  const Result r = Batch(Percent({"--json", "--subfolders", Src(QString())}));
  EXPECT_EQ(r.exitCode, 1);
  // With --json the reason is in the picture's own object, so standard error stays empty even
  // though one picture failed.
  EXPECT_EQ(r.err, QString());
  const QVector<QJsonObject> objects = JsonLines(r.out);
  ASSERT_EQ(objects.size(), 5);
  // The exact set of keys: values that do not apply are null rather than left out, so a script can
  // read the same keys whether a picture succeeded or not.
  const QSet<QString> pictureKeys{"source", "output", "status", "reason", "message", "width", "height"};
  QMap<QString, QJsonObject> bySource;
  for (int i = 0; i < 4; ++i) {
    const QStringList keys = objects[i].keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), pictureKeys);
    bySource.insert(objects[i]["source"].toString(), objects[i]);
  }
  // The map holds one entry per source, so four entries from four lines mean that no source came
  // twice.
  ASSERT_EQ(bySource.size(), 4);  // every picture once
  const QJsonObject a = bySource.value(Src("a.png"));
  EXPECT_EQ(a["status"].toString(), "ok");
  EXPECT_TRUE(a["reason"].isNull());
  EXPECT_EQ(a["output"].toString(), Out("a_s.png"));
  EXPECT_EQ(a["width"].toInt(), 20);
  EXPECT_EQ(a["height"].toInt(), 10);
  EXPECT_EQ(PictureSize(Out("a_s.png")), QSize(20, 10));
  const QJsonObject c = bySource.value(Src("sub/c.gif"));
  EXPECT_EQ(c["status"].toString(), "failed");
  EXPECT_EQ(c["reason"].toString(), "not-a-picture");
  EXPECT_TRUE(c["width"].isNull());
  EXPECT_EQ(bySource.value(Src("sub/deeper/d\ne.bmp"))["width"].toInt(), 5);  // JSON escapes the newline

  const QJsonObject summary = objects[4];
  const QStringList keys = summary.keys();
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
            (QSet<QString>{"summary", "reasons", "seconds", "stopped"}));
  EXPECT_EQ(summary["summary"].toObject()["ok"].toInt(), 3);
  EXPECT_EQ(summary["summary"].toObject()["failed"].toInt(), 1);
  EXPECT_EQ(summary["reasons"].toObject()["not-a-picture"].toInt(), 1);
  // The default of -1 makes a missing value fail the check, where 0 would have passed it.
  // toBool(true) below does the same for "stopped".
  EXPECT_GE(summary["seconds"].toDouble(-1), 0.0);
  EXPECT_FALSE(summary["stopped"].toBool(true));
}

// In all three jobs the picture needs no change, so its bytes are kept and never go through an
// encoder. The reported size must still be that of the file written, as it is seen or, with
// --keep-orientation, as it is stored.
TEST_F(ScriptingTest, JsonOfACopyOrOfTheSourceItselfGivesTheSizeWritten) {
  // Stored 20 x 40 with orientation 6: seen 40 x 20.
  ASSERT_TRUE(WriteBytes(Src("t.png"), testing::OrientedPng(testing::SeenRamp(QSize(40, 20)), 6)));
  for (const bool keep : {false, true}) {
    const QSize size = keep ? QSize(20, 40) : QSize(40, 20);
    // Built inside the loop because the width asked for must match the current one: 40 as the
    // picture is seen, 20 as it is stored. With any other width the third job would have to
    // resize.
    const std::tuple<const char*, QStringList, QString> cases[] = {
        {"conversion into the source's own file",
         {"convert", "--to", "png", "--out", Src(QString())},
         Src("t.png")},
        {"conversion to the same type", {"convert", "--to", "png", "--out", Out()}, Out("t.png")},
        {"width already as asked",
         {"worh", "--width", QString::number(size.width()), "--out", Out()},
         Out("t_s.png")},
    };
    for (const auto& [name, args, output] : cases) {
      SCOPED_TRACE(std::string(name) + (keep ? ", stored orientation" : ""));
      QDir(Out()).removeRecursively();
      QDir().mkpath(Out());
      const QStringList options = keep ? QStringList{"--json", "--keep-orientation"} : QStringList{"--json"};
      const Result r = Batch(args + options + QStringList{Src(QString())});
      ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
      const QVector<QJsonObject> objects = JsonLines(r.out);
      ASSERT_EQ(objects.size(), 2);
      EXPECT_EQ(objects[0]["output"].toString(), output);
      EXPECT_EQ(objects[0]["width"].toInt(), size.width());
      EXPECT_EQ(objects[0]["height"].toInt(), size.height());
      // Equal bytes show that the file was copied, its orientation tag included, and not encoded
      // again.
      EXPECT_EQ(ReadBytes(output), ReadBytes(Src("t.png")));
    }
  }
}

// The same pictures reach the program as a list on standard input, in two separators. Without
// --base the outputs lie flat under their file names; with it they keep their folders below the
// base.
TEST_F(ScriptingTest, FilesFromAListWithNewlinesOrNulsFlatOrMirroredBelowBase) {
  ASSERT_TRUE(WritePicture(Src("top.png"), QSize(20, 20)));
  ASSERT_TRUE(WritePicture(Src("x/y/deep.jpg"), QSize(40, 20)));
  ASSERT_TRUE(WritePicture(Src("x/odd\nname.png"), QSize(20, 40)));
  ASSERT_TRUE(WritePicture(Src("x/skipped.png"), QSize(8, 8)));  // not listed
  struct Case {
    const char* what;
    QByteArray list;
    QStringList options;
    QMap<QString, QSize> outputs;  // relative to the output folder
  };
  const QByteArray deep = QFile::encodeName(Src("x/y/deep.jpg"));
  const QByteArray top = QFile::encodeName(Src("top.png"));
  // A newline in a name would be taken as the end of an entry, so this picture appears only in the
  // lists read with --null.
  const QByteArray odd = QFile::encodeName(Src("x/odd\nname.png"));
  // The last entry of the mirrored list has no closing separator and must still be read.
  const Case cases[] = {
      {"newlines, flat", deep + "\n" + top + "\n", {}, {{"deep_s.jpg", {20, 10}}, {"top_s.png", {10, 10}}}},
      {"nuls, flat",
       deep + '\0' + odd + '\0',
       {"--null"},
       {{"deep_s.jpg", {20, 10}}, {"odd\nname_s.png", {10, 20}}}},
      {"nuls, mirrored",
       top + '\0' + deep + '\0' + odd,
       {"--null", "--base", Src(QString())},
       {{"top_s.png", {10, 10}}, {"x/y/deep_s.jpg", {20, 10}}, {"x/odd\nname_s.png", {10, 20}}}},
      {"relative names, mirrored",
       "./x/y/deep.jpg\ntop.png\n",
       {"--base", "."},
       {{"x/y/deep_s.jpg", {20, 10}}, {"top_s.png", {10, 10}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(Out()).removeRecursively();
    const QString listFile = dir_.filePath("list");
    ASSERT_TRUE(WriteBytes(listFile, c.list));
    QProcess process;
    process.setProgram(QStringLiteral(VORLANTA_BATCH));
    // The relative names and --base . in the last case are resolved from here. The output folder
    // is given as a full path and is not affected.
    process.setWorkingDirectory(Src(QString()));
    process.setArguments(Percent(QStringList{"--files-from", "-"} + c.options));
    process.setStandardInputFile(listFile);
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QMap<QString, QByteArray> written = Tree(Out());
    // Both maps are sorted by key, so the lists compare directly. An output of skipped.png, which
    // is in the folder but not in the list, would show up here.
    EXPECT_EQ(written.keys(), c.outputs.keys());
    for (auto it = c.outputs.cbegin(); it != c.outputs.cend(); ++it)
      EXPECT_EQ(PictureSize(Out(it.key())), it.value()) << it.key().toStdString();
  }
  // A list read from a file; a path outside --base is refused before anything is written.
  ASSERT_TRUE(
      WriteBytes(dir_.filePath("list"), top + "\n" + QFile::encodeName(dir_.filePath("elsewhere.png"))));
  QDir(Out()).removeRecursively();
  const Result outside = Batch(Percent({"--files-from", dir_.filePath("list"), "--base", Src(QString())}));
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_TRUE(outside.err.contains("elsewhere.png")) << outside.err.toStdString();
  // top.png, first in the list, lies inside the base, yet not even the output folder was made,
  // although --create-output allows it. The whole list is checked before the job starts.
  EXPECT_FALSE(QFile::exists(Out()));
}

// Three shards run at the same moment into one output tree, as a cluster's tasks would.
TEST_F(ScriptingTest, ShardsTogetherWriteWhatOneRunWritesEachFileOnce) {
  for (int i = 0; i < 24; ++i) {
    // Spreads the pictures over the top folder and nested ones: p0 lies at the top, p4 in f1/g0
    // and p5 in f2/g1. The widths run from 16 to 39, so no two pictures are alike in size at the
    // source.
    const QString folder = i % 3 == 0 ? QString() : QStringLiteral("f%1/g%2/").arg(i % 3).arg(i % 2);
    ASSERT_TRUE(WritePicture(Src(folder + QStringLiteral("p%1.png").arg(i)), QSize(16 + i, 12)));
  }
  const QString whole = dir_.filePath("whole");
  const Result one = Batch({"percent", "--width", "50", "--height", "50", "--out", whole, "--create-output",
                            "--subfolders", Src(QString())});
  ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();

  // A QProcess cannot be copied or moved, so the vector holds pointers. All three are started
  // before the first is waited for, which makes them compete in creating the same output folders.
  std::vector<std::unique_ptr<QProcess>> shards;
  for (int k = 1; k <= 3; ++k) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(VORLANTA_BATCH));
    process->setArguments(
        Percent({"--subfolders", "--json", "--shard", QStringLiteral("%1/3").arg(k), Src(QString())}));
    process->start();
    shards.push_back(std::move(process));
  }
  const auto sourcesOf = [](const QString& out) {
    QVector<QJsonObject> objects = JsonLines(out);
    QStringList sources;
    // The check for an empty list matters when a shard printed nothing: removeLast must not be
    // called then, and the test goes on to report the missing sources.
    if (!objects.isEmpty()) objects.removeLast();  // the summary
    for (const QJsonObject& o : objects) sources << o["source"].toString();
    return sources;
  };
  QStringList all;
  QStringList second;
  for (auto& process : shards) {
    ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    const QStringList sources = sourcesOf(QString::fromUtf8(process->readAllStandardOutput()));
    EXPECT_FALSE(sources.isEmpty());  // 24 pictures: every share gets some
    // The loop variable is a reference, so its address picks out the element with index 1, which
    // ran as --shard 2/3. Its sources are kept for the comparison with the list.
    if (&process == &shards[1]) second = sources;
    all += sources;
  }
  EXPECT_EQ(all.size(), 24);
  // Together with the 24 lines counted above, 24 different sources mean that each picture was done
  // by exactly one shard.
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 24);  // nothing done twice
  EXPECT_EQ(Tree(Out()), Tree(whole));                          // byte for byte

  // The same share from a list in another order, relative to --base.
  QByteArray list;
  // The sources in reverse order, each closed by a zero byte to match --null. If shares were dealt
  // out by position in the list, this order would give the second shard other pictures.
  for (auto it = all.crbegin(); it != all.crend(); ++it) list += QFile::encodeName(*it) + '\0';
  ASSERT_TRUE(WriteBytes(dir_.filePath("list"), list));
  const Result listed = Batch(Percent({"--json", "--overwrite", "yes", "--files-from", dir_.filePath("list"),
                                       "--null", "--base", Src(QString()), "--shard", "2/3"}));
  const QStringList fromList = sourcesOf(listed.out);
  // Compared as sets: the share must hold the same pictures, in whatever order they are reported.
  EXPECT_EQ(QSet<QString>(fromList.begin(), fromList.end()), QSet<QString>(second.begin(), second.end()));
}

TEST(BatchOptions, VersionAndShardSyntax) {
  const Result second = Batch({"--version"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, QStringLiteral("vorlanta-batch %1\n").arg(QLatin1String(kVersion)));
  // The form is K/N with K from 1 to N, in plain decimal digits. Refused are zero, a share beyond
  // the count, missing or extra parts, spaces, signs, leading zeros, other notations, a count too
  // large to hold and a digit outside ASCII.
  for (const char* bad : {"0/3", "4/3", "1/0", "a/b", "1", "1/3/4", " 1/3", "1 / 3", "1/+3", "+1/3", "1/3 ",
                          "01/3", "1/-3", "1/3.0", "1/0x3", "1/99999999999", "1/\xd9\xa3"}) {
    // An empty folder for each value. Looking for --shard in the message makes sure that the value
    // is what was refused, and not the lack of pictures.
    QTemporaryDir dir;
    const Result r =
        Batch({"percent", "--width", "5", "--height", "5", "--shard", QString::fromUtf8(bad), dir.path()});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_TRUE(r.err.contains("--shard")) << bad;
  }
  // More shares than pictures: some shares simply have none.
  QTemporaryDir dir;
  ASSERT_TRUE(WritePicture(dir.filePath("a.png"), QSize(8, 8)));
  // With one picture and 40 shares, nearly all shares are empty, and an empty one is a success, so
  // a scheduler can start a fixed number of tasks. The outputs go into the source folder, where an
  // earlier share may have left one, hence --overwrite yes.
  for (const char* share : {"1/40", "40/40", "7/9"}) {
    const Result r = Batch({"percent", "--width", "50", "--height", "50", "--overwrite", "yes", "--out",
                            dir.path(), "--shard", share, dir.path()});
    EXPECT_EQ(r.exitCode, 0) << share << r.err.toStdString();
  }
}

}  // namespace
}  // namespace vorlanta
