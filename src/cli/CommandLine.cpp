#include "CommandLine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <cstdio>

#include "FileList.h"
#include "Version.h"
#include "imaging/PictureTypes.h"
#include "jobs/TypeFilter.h"

namespace vorlanta::cli {
namespace {

// --types names the types in the order of the type filter.
const QStringList& TypeNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const imaging::PictureType& type : imaging::PictureTypes()) list << QLatin1String(type.name);
    return list;
  }();
  return names;
}

std::optional<jobs::TypeFilter> ParseTypes(const QString& text) {
  jobs::TypeFilter filter;
  filter.ticked.fill(false);
  for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype index = TypeNames().indexOf(name.trimmed().toLower());
    if (index < 0) return std::nullopt;
    filter.ticked[size_t(index)] = true;
  }
  return filter;
}

}  // namespace

QString VersionLine() { return QStringLiteral("vorlanta-batch ") + QLatin1String(kVersion); }

CommandLine::CommandLine(const QString& job, const QString& description, const QString& syntax,
                         Outputs outputs)
    : job_(job),
      outputs_(outputs),
      types_(QStringLiteral("types"),
             QStringLiteral("Picture types that take part, a comma list of %1 (default: all five).")
                 .arg(TypeNames().join(',')),
             QStringLiteral("LIST")),
      subfolders_(QStringLiteral("subfolders"),
                  QStringLiteral("Include sub-folders: folders are items and are walked.")),
      out_(QStringLiteral("out"), QStringLiteral("The output folder."), QStringLiteral("DIR")),
      createOutput_(QStringLiteral("create-output"),
                    QStringLiteral("Create a missing output folder (its parent must exist); "
                                   "otherwise the job ends.")),
      affix_(QStringLiteral("affix"), QStringLiteral("Text added to each output name (default: the tab's)."),
             QStringLiteral("TEXT")),
      prefix_(QStringLiteral("prefix"), QStringLiteral("Put the affix in front of the name, not before the "
                                                       "extension.")),
      overwrite_(QStringLiteral("overwrite"),
                 QStringLiteral("When an output exists: ask (on a terminal; otherwise no), yes or no "
                                "(default: no)."),
                 QStringLiteral("POLICY"), QStringLiteral("no")),
      threads_(QStringLiteral("threads"), QStringLiteral("Worker threads (default: one per core)."),
               QStringLiteral("N")),
      json_(QStringLiteral("json"),
            QStringLiteral("One JSON object per picture on standard output instead of the lines, then a "
                           "summary object (see the README for the keys).")),
      filesFrom_(QStringLiteral("files-from"),
                 QStringLiteral("Take the pictures from a list in FILE (- for standard input), one path a "
                                "line, instead of SOURCE_FOLDER."),
                 QStringLiteral("FILE")),
      null_(QStringLiteral("null"), QStringLiteral("The list of --files-from is separated by NUL characters "
                                                   "(find -print0).")),
      base_(QStringLiteral("base"),
            QStringLiteral("With --files-from: outputs keep their path relative to DIR below the output "
                           "folder (every listed path must lie in DIR); without it they go flat."),
            QStringLiteral("DIR")),
      shard_(QStringLiteral("shard"),
             QStringLiteral("Take only the K-th of N shares of the pictures, chosen by their path relative "
                            "to SOURCE_FOLDER or --base; N runs with K = 1..N do the whole job once."),
             QStringLiteral("K/N")),
      version_(QStringLiteral("version"), QStringLiteral("Show the version.")),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")) {
  parser_.setApplicationDescription(description);
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.addOptions({types_, subfolders_});
  if (outputs_ == Outputs::NewFiles) parser_.addOptions({out_, createOutput_, affix_, prefix_, overwrite_});
  parser_.addOptions({threads_, json_, filesFrom_, null_, base_, shard_, version_, help_});
  parser_.addPositionalArgument(QStringLiteral("SOURCE_FOLDER"),
                                QStringLiteral("The folder whose pictures (and, with --subfolders, "
                                               "folders) are processed."));
  usage_ = QStringLiteral("Usage: vorlanta-batch %1 %2 [OPTIONS] (SOURCE_FOLDER | --files-from FILE)")
               .arg(job, syntax);
}

int CommandLine::UsageError(const QString& text) const {
  PrintLine(stderr, QStringLiteral("vorlanta-batch %1: %2").arg(job_, text));
  PrintLine(stderr, QStringLiteral("Try 'vorlanta-batch %1 --help'.").arg(job_));
  return kNotRun;
}

std::optional<int> CommandLine::Parse(const QStringList& arguments) {
  // arguments: program, job, then the job's own.
  if (!parser_.parse(arguments.mid(0, 1) + arguments.mid(2))) return UsageError(parser_.errorText());
  if (parser_.isSet(help_)) {
    QString help = parser_.helpText();
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);  // our own usage line replaces Qt's
    std::fputs(qPrintable(usage_ + QLatin1Char('\n') + help), stdout);
    return kAllSucceeded;
  }
  if (parser_.isSet(version_)) {
    PrintLine(stdout, VersionLine());
    return kAllSucceeded;
  }
  const bool listed = parser_.isSet(filesFrom_);
  const QStringList positional = parser_.positionalArguments();
  if (!listed && positional.size() != 1) return UsageError(QStringLiteral("expected one SOURCE_FOLDER"));
  if (listed && !positional.isEmpty())
    return UsageError(QStringLiteral("--files-from takes the place of SOURCE_FOLDER"));
  if (!listed && !QFileInfo(positional[0]).isDir())
    return UsageError(QStringLiteral("no folder: ") + positional[0]);
  if (!listed && (parser_.isSet(null_) || parser_.isSet(base_)))
    return UsageError(QStringLiteral("--null and --base go with --files-from"));
  if (parser_.isSet(base_) && !QFileInfo(parser_.value(base_)).isDir())
    return UsageError(QStringLiteral("--base: no folder: ") + parser_.value(base_));
  std::optional<Shard> shard;
  if (parser_.isSet(shard_)) {
    shard = ParseShard(parser_.value(shard_));
    if (!shard) return UsageError(QStringLiteral("--shard takes K/N with 1 <= K <= N, not ") + parser_.value(shard_));
  }

  jobs::TypeFilter types;
  if (parser_.isSet(types_)) {
    const std::optional<jobs::TypeFilter> parsed = ParseTypes(parser_.value(types_));
    if (!parsed) return UsageError(QStringLiteral("--types takes a comma list of ") + TypeNames().join(','));
    types = *parsed;
  }

  const QString policy = outputs_ == Outputs::NewFiles ? parser_.value(overwrite_) : QStringLiteral("no");
  OverwritePolicy overwrite = OverwritePolicy::No;
  if (policy == QLatin1String("ask")) {
    overwrite = OverwritePolicy::Ask;
  } else if (policy == QLatin1String("yes")) {
    overwrite = OverwritePolicy::Yes;
  } else if (policy != QLatin1String("no")) {
    return UsageError(QStringLiteral("--overwrite takes ask, yes or no"));
  }

  if (parser_.isSet(threads_)) {
    bool ok = false;
    options_.threads = parser_.value(threads_).toInt(&ok);
    if (!ok || options_.threads < 1)
      return UsageError(QStringLiteral("--threads takes a number of at least 1"));
  }

  if (listed) {
    QString error;
    const std::optional<jobs::SourceList> list =
        ReadListedFiles(parser_.value(filesFrom_), parser_.isSet(null_), parser_.value(base_), types,
                        parser_.isSet(subfolders_), error);
    if (!list) return UsageError(error);
    list_ = *list;
  } else {
    list_ = jobs::ReadSourceList(positional[0], types, parser_.isSet(subfolders_));
  }
  if (shard) {
    const QDir root(list_.currentFolder);
    options_.takes = [root, shard = *shard](const QString& source) {
      return InShard(root.relativeFilePath(source), shard);
    };
  }

  TerminalOptions terminal;
  terminal.createOutput = outputs_ == Outputs::NewFiles && parser_.isSet(createOutput_);
  terminal.overwrite = overwrite;
  terminal.json = parser_.isSet(json_);
  terminal.progress = isatty(STDERR_FILENO) != 0;
  ui_.emplace(terminal);
  return std::nullopt;
}

void CommandLine::NameField(const jobs::FieldRef& field, const QCommandLineOption& option) {
  ui_->NameField(field, option.names().constLast(), parser_.value(option));
}

std::optional<Shard> ParseShard(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() != 2) return std::nullopt;
  bool okIndex = false, okCount = false;
  Shard shard{parts[0].toInt(&okIndex), parts[1].toInt(&okCount)};
  if (!okIndex || !okCount || shard.count < 1 || shard.index < 1 || shard.index > shard.count) return std::nullopt;
  return shard;
}

bool InShard(const QString& relativePath, const Shard& shard) {
  const QByteArray digest =
      QCryptographicHash::hash(QDir::cleanPath(relativePath).toUtf8(), QCryptographicHash::Sha256);
  quint64 value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | quint8(digest[i]);
  return int(value % quint64(shard.count)) == shard.index - 1;
}

void CommandLine::FillOutput(jobs::OutputValues& output, const jobs::FieldRef& field) {
  NameField(field, out_);
  output.folder = parser_.value(out_);
  if (parser_.isSet(affix_)) output.affix = parser_.value(affix_);
  if (parser_.isSet(prefix_)) output.position = jobs::AffixPosition::Prefix;
}

int CommandLine::Finish(jobs::JobOutcome outcome) const {
  if (outcome != jobs::JobOutcome::Finished) return kNotRun;
  if (Interrupted()) return kInterrupted;
  return ui_->AllSucceeded() ? kAllSucceeded : kSomeFailed;
}

std::optional<QRgb> ParseRgb(const QString& text) {
  const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
  if (digits.size() != 6) return std::nullopt;
  for (QChar c : digits) {
    if (!std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x')) return std::nullopt;
  }
  return QRgb(0xFF000000u | digits.toUInt(nullptr, 16));
}

std::optional<int> ParseChoice(const QString& text, const QStringList& names) {
  const qsizetype index = names.indexOf(text);
  if (index < 0) return std::nullopt;
  return int(index);
}

}  // namespace vorlanta::cli
