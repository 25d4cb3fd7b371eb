/*
 * Turns the arguments of one batch job into the settings it runs with, and the job's outcome into
 * the exit code of the process. The constructor registers the options that fit the job's Outputs;
 * Parse then checks their values, fills options_ and list_, and as its last step creates ui_. An
 * exit code from Parse ends the run early, with ui_ still empty, so NameField, FillOutput and
 * Finish belong after a Parse that returned nullopt. The free functions among them turn single
 * texts (shards, colours, choices) into values and give nullopt for what they do not accept.
 */
#include "CommandLine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <csignal>
#include <cstdio>

#include "FileList.h"
#include "Version.h"
#include "formats/PictureTypes.h"
#include "jobs/TypeFilter.h"

namespace vorlanta::cli {
namespace {

// --types names the types in the order of the type filter.
const QStringList& TypeNames() {
  // Built on the first call and then returned by reference, so the help text and the error message
  // for --types join the same list.
  static const QStringList names = [] {
    QStringList list;
    for (const imaging::PictureType& type : imaging::PictureTypes()) list << QLatin1String(type.name);
    return list;
  }();
  return names;
}

// The other words that name a type, its extensions: "jpg, tif, heif".
QString OtherSpellings() {
  QStringList words;
  for (const imaging::PictureType& type : imaging::PictureTypes()) {
    for (const char* extension : type.extensions) {
      // The + 1 steps over the dot. An extension equal to the type's name is left out, as the help
      // already lists it among the names.
      if (QLatin1String(extension + 1) != QLatin1String(type.name)) words << QLatin1String(extension + 1);
    }
  }
  return words.join(QStringLiteral(", "));
}

// --types takes the spellings --to takes (a type's name or its extensions).
std::optional<jobs::TypeFilter> ParseTypes(const QString& text) {
  jobs::TypeFilter filter;
  // Starts with nothing ticked, so only the types named here take part; Parse uses a default-built
  // filter when --types is not given.
  filter.ticked.fill(false);
  // Empty parts are dropped, so a trailing comma is no error, and naming a type twice only ticks
  // it again.
  for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const imaging::PictureType* type = imaging::TypeCalled(name.trimmed());
    if (!type) return std::nullopt;
    // The tick's index is the type's place in PictureTypes(). This relies on TypeCalled returning
    // a pointer into that same table, and on ticked keeping the table's order.
    filter.ticked[size_t(type - imaging::PictureTypes().begin())] = true;
  }
  return filter;
}

}  // namespace

QString VersionLine() { return QStringLiteral("vorlanta-batch ") + QLatin1String(kVersion); }

// Every option object is built whatever the job writes, but only those added to parser_ in the
// body are known to it. One the job lacks is then an unknown option when typed, and Parse must
// check outputs_ before asking for its value, as Qt warns about options it was never given.
CommandLine::CommandLine(const QString& job, const QString& description, const QString& syntax,
                         Outputs outputs)
    : job_(job),
      outputs_(outputs),
      types_(QStringLiteral("types"),
             QCoreApplication::translate(
                 "CommandLine", "参与处理的图片类型，以逗号分隔，取自 %1（扩展名 %2 也可以；默认：全部）。")
                 .arg(TypeNames().join(','), OtherSpellings()),
             QStringLiteral("LIST")),
      subfolders_(QStringLiteral("subfolders"),
                  QCoreApplication::translate("CommandLine", "包含子目录：文件夹也是条目，并逐层处理。")),
      out_(QStringList{QStringLiteral("o"), QStringLiteral("out")},
           QCoreApplication::translate("CommandLine", "输出文件夹。"), QStringLiteral("DIR")),
      createOutput_(QStringLiteral("create-output"),
                    QCoreApplication::translate(
                        "CommandLine", "输出文件夹不存在时创建它（其上级文件夹须已存在）；否则任务结束。")),
      affix_(QStringLiteral("affix"),
             QCoreApplication::translate("CommandLine",
                                         "加在每个输出文件名上的文字（默认：与窗口中该页相同）。"),
             QStringLiteral("TEXT")),
      prefix_(QStringLiteral("prefix"),
              QCoreApplication::translate("CommandLine", "把附加文字放在文件名前面，而不是扩展名前面。")),
      overwrite_(
          QStringLiteral("overwrite"),
          QCoreApplication::translate(
              "CommandLine",
              "输出文件已存在时：ask 询问（仅在终端上，否则按 no）、yes 覆盖或 no 不覆盖（默认：no）。"),
          QStringLiteral("POLICY"), QStringLiteral("no")),
      threads_(QStringList{QStringLiteral("j"), QStringLiteral("threads")},
               QCoreApplication::translate(
                   "CommandLine",
                   "工作线程数（默认：本进程可用的处理器数，即 CPU 亲和性所含的处理器数，且不超过 cgroup 的 "
                   "CPU 配额 cpu.max，向上取整）。"),
               QStringLiteral("N")),
      json_(QStringLiteral("json"),
            QCoreApplication::translate("CommandLine",
                                        "在标准输出上每张图片输出一个 JSON "
                                        "对象（代替结果行），最后输出一个汇总对象（各键见 README）。")),
      filesFrom_(QStringLiteral("files-from"),
                 QCoreApplication::translate(
                     "CommandLine",
                     "从 FILE 中的列表读取图片（- 表示标准输入），每行一个路径，代替 SOURCE_FOLDER。"),
                 QStringLiteral("FILE")),
      null_(
          QStringLiteral("null"),
          QCoreApplication::translate("CommandLine", "--files-from 的列表以 NUL 字符分隔（find -print0）。")),
      base_(QStringLiteral("base"),
            QCoreApplication::translate(
                "CommandLine",
                "与 --files-from 一起使用：输出文件在输出文件夹下保持相对于 DIR 的路径（列出的每个路径都须在 "
                "DIR 中）；不给出时全部放在输出文件夹中。"),
            QStringLiteral("DIR")),
      shard_(QStringLiteral("shard"),
             QCoreApplication::translate("CommandLine",
                                         "只处理图片 N 份中的第 K 份，按相对于 SOURCE_FOLDER 或 --base "
                                         "的路径划分；K = 1..N 的 N 次运行恰好把整个任务做一遍。"),
             QStringLiteral("K/N")),
      keepOrientation_(
          QStringLiteral("keep-orientation"),
          QCoreApplication::translate("CommandLine", "保持存储的方向：不按 EXIF 方向标记转正图片。")),
      stripMetadata_(QStringLiteral("strip-metadata"),
                     QCoreApplication::translate("CommandLine",
                                                 "输出文件不带源文件的元数据（EXIF、XMP、IPTC）与色彩配置文件"
                                                 "，颜色也不按配置文件转换；字节副本也无损地去除这些内容。")),
      stripGps_(
          QStringLiteral("strip-gps"),
          QCoreApplication::translate("CommandLine",
                                      "保留元数据，但去除其中的 GPS "
                                      "位置与地点名称（城市、省/州、国家、地点）；字节副本也无损地去除。")),
      plainCopies_(QStringLiteral("plain-copies"),
                   QCoreApplication::translate("CommandLine",
                                               "字节副本（转换为同一类型、尺寸不变或跳过的图片）与源文件逐字"
                                               "节相同，即使给出了 --strip-metadata 或 --strip-gps。")),
      quality_(QStringList{QStringLiteral("q"), QStringLiteral("quality")},
               QCoreApplication::translate("CommandLine",
                                           "JPEG、WebP、AVIF 与 HEIC 输出文件的质量，1-100（默认：JPEG 为 "
                                           "75，其余为各自编码器的默认值）。"),
               QStringLiteral("Q"), QString::number(imaging::PhotoPolicy().jpegQuality)),
      lossless_(
          QStringLiteral("lossless"),
          QCoreApplication::translate(
              "CommandLine", "WebP 与 AVIF 输出文件无损压缩，每个像素都不变（--quality 对它们不起作用）。")),
      skipExisting_(QStringLiteral("skip-existing"),
                    QCoreApplication::translate("CommandLine",
                                                "已存在的输出文件不动，也不询问，算作完成（结果为 exists）；"
                                                "重新运行时只做其余的图片。")),
      dryRun_(QStringLiteral("dry-run"),
              QCoreApplication::translate(
                  "CommandLine",
                  "不写入、不改名、不新建任何文件：每行说明将写入什么（文件名、尺寸、类型）"
                  "或为何不写（JSON 的结果为 planned）。")),
      keepDates_(QStringLiteral("keep-dates"),
                 QCoreApplication::translate("CommandLine", "输出文件的修改时间与源文件相同。")),
      version_(QStringList{QStringLiteral("V"), QStringLiteral("version")},
               QCoreApplication::translate("CommandLine", "显示版本。")),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QCoreApplication::translate("CommandLine", "显示本帮助。")) {
  parser_.setApplicationDescription(description);
  // Lets "-threads 4" stand for "--threads 4". In return a value cannot be glued to a short name:
  // "-j4" is looked up as an option called "j4", while "-j 4" and "-j=4" work.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.addOptions({types_, subfolders_});
  // In-place jobs get none of the output options, and only jobs that make new files get --affix
  // and --prefix. The order of the calls is also the order in the help.
  if (outputs_ != Outputs::InPlace) {
    parser_.addOptions({out_, createOutput_});
    if (outputs_ == Outputs::NewFiles) parser_.addOptions({affix_, prefix_});
    parser_.addOptions(
        {overwrite_, keepOrientation_, stripMetadata_, stripGps_, plainCopies_, quality_, lossless_});
  }
  parser_.addOptions({skipExisting_, dryRun_, keepDates_});
  parser_.addOptions({threads_, json_, filesFrom_, null_, base_, shard_, version_, help_});
  parser_.addPositionalArgument(
      QStringLiteral("SOURCE_FOLDER"),
      QCoreApplication::translate("CommandLine",
                                  "要处理其中图片（使用 --subfolders 时也包括文件夹）的文件夹。"));
  usage_ = QCoreApplication::translate(
               "CommandLine", "用法：vorlanta-batch %1 %2 [OPTIONS] (SOURCE_FOLDER | --files-from FILE)")
               .arg(job, syntax);
}

// Returns the exit code so that a check in Parse can report and leave in one statement. Both lines
// go to stderr, which keeps stdout for results and JSON.
int CommandLine::UsageError(const QString& text) const {
  PrintLine(stderr, QStringLiteral("vorlanta-batch %1: %2").arg(job_, text));
  PrintLine(stderr,
            QCoreApplication::translate("CommandLine", "运行“vorlanta-batch %1 --help”查看帮助。").arg(job_));
  return kNotRun;
}

// Returns nullopt when the job may run, otherwise the exit code to end with; after an error
// options_ may be partly filled. The job's name is cut out before parsing because Qt skips just
// the first entry as the program: {program, job, --json, pics} is parsed as {program, --json,
// pics}.
std::optional<int> CommandLine::Parse(const QStringList& arguments) {
  // arguments: program, job, then the job's own.
  if (!parser_.parse(arguments.mid(0, 1) + arguments.mid(2))) return UsageError(parser_.errorText());
  // Help and version come before the checks on the source, so they work without a folder. They
  // come after parsing, so an unknown option beside --help is still an error.
  if (parser_.isSet(help_)) {
    QString help = parser_.helpText();
    // Without a line break indexOf gives -1, and mid(0) keeps the whole text.
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);  // our own usage line replaces Qt's
    std::fputs(qPrintable(usage_ + QLatin1Char('\n') + help), stdout);
    return kAllSucceeded;
  }
  if (parser_.isSet(version_)) {
    PrintLine(stdout, VersionLine());
    return kAllSucceeded;
  }
  // The pictures come from exactly one place, a folder or a list. The checks below run in an order
  // that makes positional[0] valid wherever it is read: without a list, exactly one positional
  // argument is left by then.
  const bool listed = parser_.isSet(filesFrom_);
  const QStringList positional = parser_.positionalArguments();
  if (!listed && positional.size() != 1)
    return UsageError(QCoreApplication::translate("CommandLine", "须给出一个 SOURCE_FOLDER"));
  if (listed && !positional.isEmpty())
    return UsageError(
        QCoreApplication::translate("CommandLine", "--files-from 代替 SOURCE_FOLDER，两者不能同时给出"));
  if (!listed && !QFileInfo(positional[0]).isDir())
    return UsageError(QCoreApplication::translate("CommandLine", "没有这个文件夹：%1").arg(positional[0]));
  if (!listed && (parser_.isSet(null_) || parser_.isSet(base_)))
    return UsageError(
        QCoreApplication::translate("CommandLine", "--null 和 --base 须与 --files-from 一起使用"));
  if (parser_.isSet(base_) && !QFileInfo(parser_.value(base_)).isDir())
    return UsageError(
        QCoreApplication::translate("CommandLine", "--base：没有这个文件夹：%1").arg(parser_.value(base_)));
  // Only checked here and applied after the list is read, since the paths it divides are relative
  // to list_.currentFolder.
  std::optional<Shard> shard;
  if (parser_.isSet(shard_)) {
    shard = ParseShard(parser_.value(shard_));
    if (!shard)
      return UsageError(
          QCoreApplication::translate("CommandLine", "--shard 须为 K/N，且 1 <= K <= N，而不是 %1")
              .arg(parser_.value(shard_)));
  }

  jobs::TypeFilter types;
  if (parser_.isSet(types_)) {
    const std::optional<jobs::TypeFilter> parsed = ParseTypes(parser_.value(types_));
    if (!parsed)
      return UsageError(QCoreApplication::translate("CommandLine", "--types 须为以逗号分隔的类型，取自 %1")
                            .arg(TypeNames().join(',')));
    types = *parsed;
  }

  // In-place jobs have no --overwrite to ask the parser about, so the policy is fixed at "no",
  // which is also the option's default elsewhere.
  const QString policy = outputs_ != Outputs::InPlace ? parser_.value(overwrite_) : QStringLiteral("no");
  OverwritePolicy overwrite = OverwritePolicy::No;
  if (policy == QLatin1String("ask")) {
    overwrite = OverwritePolicy::Ask;
  } else if (policy == QLatin1String("yes")) {
    overwrite = OverwritePolicy::Yes;
  } else if (policy != QLatin1String("no")) {
    return UsageError(QCoreApplication::translate("CommandLine", "--overwrite 须为 ask、yes 或 no"));
  }

  // Without --threads the value already in options_ stands. A text that is no number, or too large
  // for an int, clears ok and is refused like 0.
  if (parser_.isSet(threads_)) {
    bool ok = false;
    options_.threads = parser_.value(threads_).toInt(&ok);
    if (!ok || options_.threads < 1)
      return UsageError(QCoreApplication::translate("CommandLine", "--threads 须为不小于 1 的数"));
  }

  if (outputs_ != Outputs::InPlace) {
    imaging::PhotoPolicy& photo = options_.photo;
    // The options name departures from the usual handling, hence the negations: with none given,
    // orientation is applied and metadata kept.
    photo.applyOrientation = !parser_.isSet(keepOrientation_);
    photo.keepMetadata = !parser_.isSet(stripMetadata_);
    photo.stripGps = parser_.isSet(stripGps_);
    photo.plainCopies = parser_.isSet(plainCopies_);
    bool ok = false;
    // Without -q this reads the option's default, PhotoPolicy's own jpegQuality, so the range
    // check runs either way. With "-q 90" both jpegQuality and quality become 90; without it
    // quality is left untouched.
    photo.jpegQuality = parser_.value(quality_).toInt(&ok);
    if (!ok || photo.jpegQuality < 1 || photo.jpegQuality > 100)
      return UsageError(QCoreApplication::translate("CommandLine", "--quality 须为 1 到 100 之间的数"));
    // Given, the quality reaches every lossy type; without it each keeps its own default.
    if (parser_.isSet(quality_)) photo.quality = photo.jpegQuality;
    photo.lossless = parser_.isSet(lossless_);
  }

  options_.skipExisting = parser_.isSet(skipExisting_);
  options_.dryRun = parser_.isSet(dryRun_);
  options_.keepDates = parser_.isSet(keepDates_);

  // The sources are read after all option checks, so a mistyped option is reported before a folder
  // is walked or a list on standard input is used up.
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
    // The root and the shard are captured by copy because both are locals of Parse, while the
    // function stored in options_ is called later. Paths are made relative so that runs agree even
    // where the folder lies elsewhere: with root /a/pics, /a/pics/x/1.jpg is judged as "x/1.jpg".
    options_.takes = [root, shard = *shard](const QString& source) {
      return InShard(root.relativeFilePath(source), shard);
    };
  }

  TerminalOptions terminal;
  terminal.createOutput = outputs_ != Outputs::InPlace && parser_.isSet(createOutput_);
  terminal.overwrite = overwrite;
  terminal.json = parser_.isSet(json_);
  // Decided by stderr, not stdout, so redirecting the results to a file does not turn progress
  // off.
  terminal.progress = isatty(STDERR_FILENO) != 0;
  ui_.emplace(terminal);
  return std::nullopt;
}

void CommandLine::NameField(const jobs::FieldRef& field, const QCommandLineOption& option) {
  // Where an option has a short and a long name the long one is declared last, so constLast gives
  // "out" and not "o".
  ui_->NameField(field, option.names().constLast(), parser_.value(option));
}

namespace {

// Digits alone, from 1 on: no sign, space, leading zero or other script's digits, which the
// number conversions would let through (" 1", "+3").
std::optional<int> PlainPositive(const QString& text) {
  // Nine digits at most keep the number at 999999999 or below, within an int, so toInt cannot
  // overflow. Refusing a leading 0 rules out zero itself as well as "01".
  if (text.isEmpty() || text.size() > 9 || text[0] == QLatin1Char('0')) return std::nullopt;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  return text.toInt();
}

}  // namespace

// "2/4" gives {2, 4}; "0/4", "5/4", "2/" and "1/2/3" give nullopt. A result therefore has 1 <=
// index <= count, and InShard can divide by count.
std::optional<Shard> ParseShard(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() != 2) return std::nullopt;
  const std::optional<int> index = PlainPositive(parts[0]), count = PlainPositive(parts[1]);
  if (!index || !count || *index > *count) return std::nullopt;
  return Shard{*index, *count};
}

// The choice depends on nothing but the path and the count, not on the order of the list or the
// other pictures. Separate runs with the same N thus need no contact: each path falls to exactly
// one K.
bool InShard(const QString& relativePath, const Shard& shard) {
  const QByteArray digest =
      QCryptographicHash::hash(QDir::cleanPath(relativePath).toUtf8(), QCryptographicHash::Sha256);
  quint64 value = 0;
  // Joins the first eight bytes of the digest, highest first, so the number is the same on every
  // machine. The quint8 cast matters where char is signed: a byte of 0x80 would otherwise widen to
  // a negative number and set all the higher bits.
  for (int i = 0; i < 8; ++i) value = (value << 8) | quint8(digest[i]);
  // The remainder runs from 0 to N - 1 and K from 1 to N: with N = 4, a remainder of 2 belongs to
  // shard 3.
  return int(value % quint64(shard.count)) == shard.index - 1;
}

// The affix and its position are changed only when their options are given, so what the caller put
// into output beforehand serves as the job's default. The early return keeps jobs without those
// options from asking the parser for them.
void CommandLine::FillOutput(jobs::OutputValues& output, const jobs::FieldRef& field) {
  NameField(field, out_);
  output.folder = parser_.value(out_);
  if (outputs_ != Outputs::NewFiles) return;
  if (parser_.isSet(affix_)) output.affix = parser_.value(affix_);
  if (parser_.isSet(prefix_)) output.position = jobs::AffixPosition::Prefix;
}

// The order of the tests sets which code wins: a job that did not finish counts as not run, and an
// interrupted one reports its signal even if every picture handled so far succeeded. Only then do
// the single results decide.
int CommandLine::Finish(jobs::JobOutcome outcome) const {
  if (outcome != jobs::JobOutcome::Finished) return kNotRun;
  if (Interrupted()) return InterruptingSignal() == SIGTERM ? kTerminated : kInterrupted;
  return ui_->AllSucceeded() ? kAllSucceeded : kSomeFailed;
}

// Takes six hex digits with or without a leading #, in either case; short forms such as "#F80" are
// refused. "#FF8000" gives 0xFFFF8000, the top byte making the colour opaque.
std::optional<QRgb> ParseRgb(const QString& text) {
  const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
  if (digits.size() != 6) return std::nullopt;
  for (QChar c : digits) {
    // isxdigit is defined only for values an unsigned char can hold, so a character beyond ASCII
    // is replaced by 'x', which is no hex digit and is refused.
    if (!std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x')) return std::nullopt;
  }
  return QRgb(0xFF000000u | digits.toUInt(nullptr, 16));
}

// Gives the position of text in names, matched exactly and with regard to case. A caller that
// turns the number into an enum must list the names in the enum's order.
std::optional<int> ParseChoice(const QString& text, const QStringList& names) {
  const qsizetype index = names.indexOf(text);
  if (index < 0) return std::nullopt;
  return int(index);
}

}  // namespace vorlanta::cli
