// vorlanta-batch undo: the files that a logged renaming renamed get their names back.
#include <signal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "TerminalUi.h"
#include "jobs/RenameUndo.h"

namespace vorlanta::cli {
namespace {

// The compact form has no line breaks, and a newline inside a string is written as an escape, so
// each object fills exactly one line. ReadLog parses line by line and depends on this when the
// output of an undo is given to it as a log.
void PrintJson(const QJsonObject& object) {
  PrintLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// A default QJsonValue is null, not undefined, so the key stays in the object: a line without a
// reason still has "reason": null, and every line has the same keys.
QJsonValue OrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

// The renamings of a --json log, in its order: the lines of renamed pictures (status "ok"); other
// lines (failures, the summary) are passed over. Nothing, with the reason in error, when a line is
// not a JSON object or a renamed picture's line lacks what the undo checks.
std::optional<std::vector<jobs::LoggedRename>> ReadLog(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QCoreApplication::translate("UndoCommand", "无法读取日志：%1").arg(path);
    return std::nullopt;
  }
  std::vector<jobs::LoggedRename> renamed;
  qint64 number = 0;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    ++number;
    if (line.isEmpty()) continue;
    // Text that does not parse gives a null document, which isObject() refuses below together with
    // arrays.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QString where = QStringLiteral("%1:%2").arg(path).arg(number);
    if (!document.isObject()) {
      error = QCoreApplication::translate("UndoCommand", "%1：不是 JSON 对象").arg(where);
      return std::nullopt;
    }
    const QJsonObject object = document.object();
    // The summary line has no "source" and a failed picture has another status, so both are
    // skipped before the stricter checks below, which they could not pass.
    if (!object.contains(QStringLiteral("source")) ||
        object.value(QStringLiteral("status")) != QLatin1String("ok"))
      continue;
    // Device and inode are read from JSON strings, because a reader that holds numbers as doubles
    // rounds above 2^53 (9007199254740993 would become 9007199254740992). An unquoted number gives
    // an empty toString(), fails the conversion and so refuses the log.
    bool deviceOk = false, inodeOk = false;
    jobs::LoggedRename entry;
    entry.before = object.value(QStringLiteral("source")).toString();
    entry.after = object.value(QStringLiteral("output")).toString();
    entry.device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
    entry.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
    if (entry.before.isEmpty() || entry.after.isEmpty() || !deviceOk || !inodeOk) {
      error = QCoreApplication::translate("UndoCommand", "%1：不是 rename --json 所记录的重命名").arg(where);
      return std::nullopt;
    }
    renamed.push_back(entry);
  }
  // A log without renamings gives an empty list, which is not an error: only nullopt makes the
  // caller stop.
  return renamed;
}

}  // namespace

// Works in three steps: parse the options, gather the entries of all logs into one list, then walk
// that list backwards. Up to the end of the second step every error returns kNotRun with no file
// touched; after it, refusals are counted and the walk goes on.
int RunUndoCommand(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate(
      "UndoCommand",
      "把 rename --json 的日志所记录的重命名改回去，从最后一项开始：每个文件取回原来的名称。新名称已不是"
      "当时那个文件（已删除、再次改名或被替换）或原来的名称已被占用的项不改，并在标准错误上说明。"));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption json(
      QStringLiteral("json"),
      QCoreApplication::translate(
          "UndoCommand",
          "每项输出一个 JSON 对象（代替结果行），其形式与 rename --json 相同，因此也可再被撤销。"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("CommandLine", "显示本帮助。"));
  parser.addOptions({json, help});
  parser.addPositionalArgument(
      QStringLiteral("LOG"),
      QCoreApplication::translate("UndoCommand", "rename --json 写下的日志（可给出多个）。"));
  const QString usage =
      QCoreApplication::translate("UndoCommand", "用法：vorlanta-batch undo [OPTIONS] LOG...");
  // Prints the error and hands back the exit status, so a check can report and leave in one return
  // statement.
  const auto usageError = [](const QString& text) {
    PrintLine(stderr, QStringLiteral("vorlanta-batch undo: %1").arg(text));
    PrintLine(stderr, QCoreApplication::translate("CommandLine", "运行“vorlanta-batch %1 --help”查看帮助。")
                          .arg(QStringLiteral("undo")));
    return int(kNotRun);
  };
  // Drops the job name, which would otherwise count as the first LOG: {vorlanta-batch, undo,
  // --json, a.log} is parsed as {vorlanta-batch, --json, a.log}. Unlike process(), parse() does
  // not end the program, so errors and --help are handled here.
  if (!parser.parse(arguments.mid(0, 1) + arguments.mid(2))) return usageError(parser.errorText());
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    // Cuts off the first line, Qt's own usage line, since the usage text above takes its place.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    std::fputs(qPrintable(usage + QLatin1Char('\n') + text), stdout);
    return kAllSucceeded;
  }
  if (parser.positionalArguments().isEmpty())
    return usageError(QCoreApplication::translate("UndoCommand", "须给出至少一个 LOG"));

  // Every log is read before anything is renamed: a damaged one changes nothing.
  std::vector<jobs::LoggedRename> renamed;
  // Entries are joined in the order the logs are given, and the walk below reverses the whole
  // list. Logs that build on each other must therefore be given oldest first: a.log with entries 1
  // and 2, then b.log with 3, is undone as 3, 2, 1.
  for (const QString& path : parser.positionalArguments()) {
    QString error;
    const auto entries = ReadLog(path, error);
    if (!entries) return usageError(error);
    renamed.insert(renamed.end(), entries->begin(), entries->end());
  }
  TerminalOptions terminal;
  terminal.json = parser.isSet(json);
  TerminalUi ui(terminal);  // for Ctrl+C and SIGTERM, which stop before the next file
  bool allDone = true;
  int done = 0, refused = 0;
  // Last first: a name that a later renaming took from an earlier one's file is freed before
  // that file wants it back.
  for (auto it = renamed.crbegin(); it != renamed.crend() && !ui.StopRequested(); ++it) {
    // Example: the log holds A to B, then C to A. Going backwards, A becomes C again, which frees
    // the name A for B; going forwards, B would find A still taken.
    const jobs::UndoOutcome outcome = jobs::UndoRename(*it);
    allDone = allDone && bool(outcome);
    ++(outcome ? done : refused);
    if (terminal.json) {
      // Source and output are swapped against the log entry, because the line describes the
      // renaming just made: an entry a.jpg to x1.jpg is printed with source x1.jpg and output
      // a.jpg. Read back by ReadLog, it leads to x1.jpg again.
      QJsonObject line{{QStringLiteral("source"), it->after},
                       {QStringLiteral("output"), it->before},
                       {QStringLiteral("status"), outcome ? QStringLiteral("ok") : QStringLiteral("failed")},
                       {QStringLiteral("reason"), OrNull(jobs::UndoRefusalCode(outcome.refusal))},
                       {QStringLiteral("message"), OrNull(jobs::UndoRefusalText(outcome))}};
      // A refused entry needs no identity: ReadLog passes over its "failed" status before it looks
      // for device and inode.
      if (outcome) {
        // The same file, under its old name again.
        line.insert(QStringLiteral("device"), QString::number(it->device));
        line.insert(QStringLiteral("inode"), QString::number(it->inode));
      }
      PrintJson(line);
      continue;
    }
    if (outcome) {
      // Both names go into one arg() call, which replaces the markers in a single pass, so a file
      // name that itself contains %2 is left as it is.
      PrintLine(stdout,
                EscapeControls(
                    QCoreApplication::translate("UndoCommand", "%1 已改回 %2").arg(it->after, it->before)));
    } else {
      PrintLine(stderr,
                EscapeControls(
                    QStringLiteral("vorlanta-batch: %1: %2").arg(it->after, jobs::UndoRefusalText(outcome))));
    }
  }
  // The summary is also printed after a stop. Entries not reached are in neither count, so ok and
  // failed can then add up to less than the number of entries.
  if (terminal.json)
    PrintJson(QJsonObject{{QStringLiteral("summary"),
                           QJsonObject{{QStringLiteral("ok"), done}, {QStringLiteral("failed"), refused}}},
                          {QStringLiteral("stopped"), ui.StopRequested()}});
  // A signal decides the exit status before the results do, even if every entry handled so far
  // succeeded.
  if (Interrupted()) return InterruptingSignal() == SIGTERM ? kTerminated : kInterrupted;
  return allDone ? kAllSucceeded : kSomeFailed;
}

}  // namespace vorlanta::cli
