#include "JobFrame.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>

#include "OutputNaming.h"
#include "TextRules.h"
#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "io/AtomicFile.h"
#include "io/MemoryOutput.h"
#include "io/Outcome.h"
#include "picture/Stop.h"
#include "steps/Output.h"

namespace vorlanta::jobs {
namespace {

QString kFolderNotMade() {
  return QCoreApplication::translate("JobFrame", "不能新建目录，请检查输入是否正确！");
}
QString kMirrorNotMade() { return QCoreApplication::translate("JobFrame", "不能新建目录:"); }

QString kExisting() { return QCoreApplication::translate("JobFrame", "：输出文件已存在，未改动：%1"); }
QString kPlannedName() { return QCoreApplication::translate("JobFrame", "：将重命名为 %1"); }
QString kPlannedPicture() {
  return QCoreApplication::translate("JobFrame", "：将写入 %1（%2×%3，%4，%5 字节）");
}
QString kPlannedFile() { return QCoreApplication::translate("JobFrame", "：将写入 %1（%2，%3 字节）"); }

// The call's outcome into outcome, a stop's where the call gave up for one; whether it succeeded.
bool Rendered(const imaging::RunContext& run, const FilePlan::RenderCall& render, bool allow,
              imaging::Outcome& outcome) {
  // A stop abandons the picture wherever its decoder, scaling or encoder next asks; one that
  // comes before it starts leaves it unstarted.
  if (run.stop.Asked()) {
    outcome = imaging::Outcome::Failed(imaging::Failure::Stopped);
    return false;
  }
  outcome = render(run, allow);
  if (run.stop.GaveUp() && !outcome) outcome = imaging::Outcome::Failed(imaging::Failure::Stopped);
  return outcome.Succeeded();
}

std::optional<timespec> ModificationTime(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

// Set through the held folder, on the name the save gave: never through a link.
void SetModificationTime(const imaging::Folder& folder, const QString& output, const timespec& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  ::utimensat(folder.Descriptor(), QFile::encodeName(QFileInfo(output).fileName()).constData(), times,
              AT_SYMLINK_NOFOLLOW);
}

bool IsRealFolder(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FilePlan FilePlan::Decided(const imaging::Outcome& outcome) {
  FilePlan plan;
  plan.decided = outcome;
  return plan;
}

FilePlan FilePlan::Render(const QString& source, const QString& output, RenderCall render) {
  FilePlan plan;
  plan.source = source;
  plan.output = output;
  plan.render = std::move(render);
  return plan;
}

FilePlan FilePlan::RenderNamed(const FileTask& task, const OutputValues& output, RenderTo render) {
  const std::optional<QString> path = OutputPathFor(task.outputFolder, task.fileName, output);
  if (!path) return Decided(imaging::Outcome::Failed(imaging::Failure::BadName));
  const QString source = task.source;
  const QString target = *path;
  return Render(source, target, [source, target, render](const imaging::RunContext& run, bool allow) {
    return render(run, source, target, allow);
  });
}

FilePlan FilePlan::InPlace(const QString& target, const imaging::Outcome& expected,
                           std::function<imaging::Outcome()> act) {
  FilePlan plan;
  plan.target = target;
  plan.expected = expected;
  plan.act = std::move(act);
  return plan;
}

JobTexts JobTexts::NewFiles(const QString& noItems, const QString& success, const QString& failure) {
  JobTexts texts;
  texts.noItems = noItems;
  texts.emptyOutput = QCoreApplication::translate("JobFrame", "请输入新文件存放目录？");
  texts.missingOutput = QCoreApplication::translate("JobFrame", "新文件输出路径不存在，是否创建？");
  texts.success = success;
  texts.failure = failure;
  return texts;
}

Check JobDefinition::RunChecks(JobFrame& frame) {
  const Check own = OwnChecks(frame);
  if (own != Check::Passed || Output() == nullptr) return own;
  const Check given = frame.CheckOutputGiven();
  return given != Check::Passed ? given : frame.CheckOutputFolder();
}

// Hands the walk's files to the frame's per-file step.
class JobFrame::Walker : public WalkVisitor {
 public:
  explicit Walker(JobFrame& frame) : frame_(frame) {}
  bool Stopped() override { return frame_.Stopped(); }
  void FolderNotCreated(const QString& outputFolder) override { frame_.FolderNotMade(outputFolder); }
  void VisitFile(const WalkedFile& file) override {
    const QString source = file.folder + file.name;
    if (!frame_.Takes(source)) return;
    frame_.ProcessFile(FileTask{source, file.name, file.outputFolder, file.number}, source);
  }

 private:
  JobFrame& frame_;
};

JobFrame::JobFrame(const SourceList& list, JobUi& ui, const RunOptions& options)
    : list_(list), ui_(ui), options_(options), run_(options.photo) {
  run_.budget = std::make_shared<imaging::MemoryBudget>(options.memoryBudget);
}

JobFrame::~JobFrame() = default;

JobOutcome JobFrame::Run(JobDefinition& job) {
  job_ = &job;
  texts_ = job.Texts();
  if (list_.items.isEmpty()) {
    Message(texts_.noItems, MessageIcon::Information, {});
    return JobOutcome::CheckFailed;
  }
  if (options_.preview) return RunPreview(job);
  const Check checks = job.RunChecks(*this);
  if (checks == Check::Declined) return JobOutcome::Declined;
  if (checks == Check::Failed) return JobOutcome::CheckFailed;

  OutputValues* output = job.Output();
  ui_.BeginResults(output != nullptr);
  if (job.Begin(*this) != Check::Passed) return JobOutcome::CheckFailed;
  if (output != nullptr && output->folder != WithSeparator(output->folder)) {
    output->folder = WithSeparator(output->folder);
    ui_.OutputFolderChanged(output->folder);
  }
  const QString outputFolder = output != nullptr ? output->folder : QString();

  ui_.JobRunning(true);
  // Render workers ask too, so that no picture starts once the stop is asked for.
  executor_ = MakeExecutor(options_.threads, [&ui = ui_] { return ui.StopRequested(); });
  walk_ = std::make_unique<FolderWalk>(list_.currentFolder, outputFolder, list_.types);
  if (options_.dryRun) walk_->MakeNoFolders();
  FolderWalk& walk = *walk_;
  // The pictures are counted before the first one, so that progress never counts against a
  // moving total: the list knows its files, the walk counts its folders' files without writing.
  // Every picture of the job is known as a source, also those of other shares, so that a share
  // refuses what the whole job would.
  const bool writes = output != nullptr;
  KnowRunFiles(job);
  QStringList walkedFolders;
  for (const ListItem& item : list_.items) {
    if (item.isFolder && list_.includeSubfolders) {
      walkedFolders.push_back(item.path);
      continue;
    }
    if (Takes(item.path)) ++total_;
  }
  if (!walkedFolders.isEmpty()) {
    std::function<void(const QString&)> found;
    if (writes) found = [this](const QString& source) { files_.AddSource(source); };
    const qint64 walked = walk.CountFiles(
        walkedFolders, [this] { return Stopped(); }, options_.takes, found);
    total_ = walked < 0 ? -1 : int(qMin<qint64>(total_ + walked, std::numeric_limits<int>::max()));
  }
  if (total_ >= 0) ui_.Progress(0, total_);
  for (int i = 0; i < list_.items.size() && !Stopped(); ++i) {
    const ListItem& item = list_.items[i];
    if (item.isFolder && list_.includeSubfolders) {
      if (walk.IsInOutputTree(item.path)) continue;
      Walker walker(*this);
      walk.Walk(item.path, walker);
      continue;
    }
    if (!Takes(item.path)) continue;
    const QFileInfo file(item.path);
    QString itemOutput = outputFolder;
    if (item.mirrored && !outputFolder.isEmpty()) {
      itemOutput = walk.MirroredFolder(WithSeparator(file.absolutePath()));
      if (!options_.dryRun && !walk.Outputs().Get(itemOutput, true).IsValid()) FolderNotMade(itemOutput);
    }
    ProcessFile(FileTask{item.path, file.fileName(), itemOutput, i}, item.path);
  }
  // Only the files in hand are finished, also when the stop comes while the last ones render.
  executor_->Drain();
  executor_.reset();
  Stopped();  // a stop during the last renders left files undone as well
  job.End();
  ui_.JobRunning(false);
  ui_.JobFinished(texts_.finished, stopped_);
  return JobOutcome::Finished;
}

JobOutcome JobFrame::RunPreview(JobDefinition& job) {
  const Check checks = job.RunChecks(*this);
  if (checks == Check::Declined) return JobOutcome::Declined;
  if (checks == Check::Failed) return JobOutcome::CheckFailed;
  if (job.Begin(*this) != Check::Passed) return JobOutcome::CheckFailed;
  Preview& preview = *options_.preview;
  const OutputValues* output = job.Output();
  ListItem item = list_.items.front();
  if (!preview.source.isEmpty()) {
    const auto entry = std::find_if(list_.items.begin(), list_.items.end(),
                                    [&](const ListItem& listed) { return listed.path == preview.source; });
    item = entry != list_.items.end() ? *entry : ListItem{preview.source, false};
  }
  if (item.isFolder) return JobOutcome::Finished;
  // The list's own pictures are known as the run knows them (a walk's are not looked for: a
  // preview would read whole trees at every edit).
  KnowRunFiles(job);
  const QFileInfo file(item.path);
  // Without an output folder yet, names are made as if the outputs went beside the source.
  QString folder;
  if (output != nullptr)
    folder = WithSeparator(TrimText(output->folder).isEmpty() ? file.absolutePath() : output->folder);
  imaging::MemoryOutput memory;
  imaging::RunContext run = run_;
  run.output = imaging::Sink::InMemory(memory);
  FilePlan plan = Plan(FileTask{item.path, file.fileName(), folder, preview.number});
  preview.inPlace = output == nullptr;
  preview.output = preview.inPlace ? plan.target : plan.output;
  if (plan.act) {
    preview.outcome = *plan.expected;
  } else if (plan.decided) {
    preview.outcome = *plan.decided;
    // Decided as written: the source is already the output.
    if (preview.outcome) {
      preview.output = item.path;
      run.output.Copy(item.path, item.path);
    }
  } else if (const imaging::Failure refusal = files_.Refusal(item.path, plan.output);
             refusal != imaging::Failure::None) {
    preview.outcome = imaging::Outcome::Failed(refusal);
  } else {
    preview.asks = steps::OutputExists(plan.output);
    preview.outcome = plan.render(run, true);
  }
  preview.bytes = memory.Bytes();
  preview.result = preview.outcome ? texts_.success : texts_.failure;
  return JobOutcome::Finished;
}

Check JobFrame::Refuse(const QString& text, MessageIcon icon, const FieldRef& focus) {
  Message(text, icon, focus);
  return Check::Failed;
}

Check JobFrame::CheckOutputGiven() {
  if (options_.preview) return Check::Passed;
  if (!TrimText(job_->Output()->folder).isEmpty()) return Check::Passed;
  return Refuse(texts_.emptyOutput, MessageIcon::Question, job_->OutputField());
}

Check JobFrame::CheckOutputFolder() {
  if (options_.preview) return Check::Passed;
  const QString& folder = job_->Output()->folder;
  if (QFileInfo(folder).isDir()) return Check::Passed;
  // A dry run makes nothing: its outputs are named as if the folder had been made.
  if (options_.dryRun) return Check::Passed;
  if (!ui_.AskYesNo(texts_.missingOutput)) return Check::Declined;
  if (QDir().mkdir(folder)) return Check::Passed;
  // Processes that share one output tree may make it at the same moment: one that another made
  // meanwhile will do, if it is a folder and not a link to one.
  if (IsRealFolder(folder)) return Check::Passed;
  return Refuse(kFolderNotMade(), MessageIcon::Information, job_->OutputField());
}

void JobFrame::KnowRunFiles(JobDefinition& job) {
  if (job.Output() == nullptr) return;  // a job that writes nothing replaces nothing
  for (const QString& input : job.Inputs()) files_.AddInput(input);
  for (const ListItem& item : list_.items) {
    if (!(item.isFolder && list_.includeSubfolders)) files_.AddSource(item.path);
  }
}

FilePlan JobFrame::Plan(const FileTask& task) { return job_->PlanFile(task, run_); }

void JobFrame::ProcessFile(const FileTask& task, const QString& linePrefix) {
  FilePlan plan = Plan(task);
  // What the line reports, once the file is done; the executor passes on only success.
  auto result = std::make_shared<FileResult>();
  result->source = task.source;
  result->output = plan.act ? plan.target : plan.output;
  result->inPlace = bool(plan.act);
  result->outcome = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  auto report = [this, linePrefix, result](bool) { Report(linePrefix, *result); };
  // A result known here goes through the executor all the same, so that its line keeps its place
  // after pending ones.
  auto submit = [this, result, report](const imaging::Outcome& outcome, ResultKind kind = ResultKind::Done) {
    result->outcome = outcome;
    result->kind = outcome ? kind : ResultKind::Done;
    const bool succeeded = outcome.Succeeded();
    executor_->Submit(
        {}, 0, [succeeded] { return succeeded; }, report);
  };
  if (plan.act) {
    const imaging::Failure expected = plan.expected->Cause();
    if (options_.skipExisting && expected == imaging::Failure::OutputExists)
      return submit(imaging::Outcome::Written(), ResultKind::Existing);
    if (options_.dryRun) {
      // A name that an earlier file of the dry run would take is taken.
      if (*plan.expected && planned_.contains(plan.target))
        return submit(imaging::Outcome::Failed(imaging::Failure::OutputExists));
      if (*plan.expected) planned_.insert(plan.target);
      return submit(*plan.expected, ResultKind::Planned);
    }
    const imaging::Outcome acted = plan.act();
    if (options_.skipExisting && acted.Cause() == imaging::Failure::OutputExists)
      return submit(imaging::Outcome::Written(), ResultKind::Existing);
    return submit(acted);
  }
  if (plan.decided) return submit(*plan.decided);
  // The render call saves only into the output folder held open here, which was made and entered
  // without following links below the output root: a folder swapped for a link later changes
  // nothing, and one that is a link already fails the file. A dry run makes no folder.
  imaging::Folder folder;
  if (!options_.dryRun) {
    folder = walk_->Outputs().Get(QFileInfo(plan.output).absolutePath(), false);
    if (!folder.IsValid()) return submit(imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno));
    // An interrupted earlier run may have left temporary files of its own where this job writes.
    if (!swept_.contains(folder.Path())) {
      swept_.insert(folder.Path());
      imaging::RemoveStaleTemporaries(folder);
    }
  }
  // The existence test must see what the earlier calls did to this path.
  executor_->Settle(plan.output);
  // Decided here in list order, and before anyone is asked: a picture never replaces another
  // picture of the run, nor what an earlier one wrote (in a dry run, would write).
  imaging::Failure refusal = files_.Refusal(task.source, plan.output);
  if (refusal == imaging::Failure::None && options_.dryRun && planned_.contains(plan.output))
    refusal = imaging::Failure::WrittenByRun;
  if (refusal != imaging::Failure::None) return submit(imaging::Outcome::Failed(refusal));
  const bool exists = steps::OutputExists(plan.output);
  if (exists && options_.skipExisting) return submit(imaging::Outcome::Written(), ResultKind::Existing);
  if (!skipPrompt_ && exists) {
    executor_->Drain();  // the lines so far come before the question
    bool noHint = false;
    allowOverwrite_ = ui_.AskOverwrite(plan.output, noHint);
    if (noHint) skipPrompt_ = true;
  }
  const bool allow = allowOverwrite_;
  auto render = std::move(plan.render);
  if (options_.dryRun) {
    planned_.insert(plan.output);
    executor_->Submit(
        {plan.source, plan.output}, RenderCost(plan.source),
        [render, allow, result, run = CallContext(folder)]() mutable {
          imaging::MemoryOutput memory;
          run.output = imaging::Sink::InMemory(memory);
          if (!Rendered(run, render, allow, result->outcome)) return false;
          result->kind = ResultKind::Planned;
          result->bytes = memory.Bytes().size();
          // A byte copy does not know its size: its header tells.
          if (!result->outcome.Size().isValid()) {
            imaging::PhotoPolicy stored;
            stored.applyOrientation = false;
            const QSize size =
                imaging::Source::FromMemory(memory.Bytes(), imaging::RunContext(stored)).Size();
            if (!size.isEmpty()) result->outcome = imaging::Outcome::Written(size);
          }
          return true;
        },
        report);
    return;
  }
  const RunFiles::Id before = RunFiles::At(plan.output);
  executor_->Submit(
      {plan.source, plan.output}, RenderCost(plan.source),
      [render, allow, result, folder, run = CallContext(folder), keepDates = options_.keepDates] {
        const std::optional<timespec> sourceTime =
            keepDates ? ModificationTime(result->source) : std::nullopt;
        if (!Rendered(run, render, allow, result->outcome)) return false;
        if (sourceTime) SetModificationTime(folder, result->output, *sourceTime);
        return true;
      },
      [this, report, output = plan.output, before](bool succeeded) {
        files_.Wrote(output, before);
        report(succeeded);
      });
}

imaging::RunContext JobFrame::CallContext(const imaging::Folder& folder) const {
  imaging::RunContext run = run_;
  run.output = imaging::Sink::Into(folder);
  run.stop = imaging::Stop([&ui = ui_] { return ui.StopRequested(); });
  return run;
}

void JobFrame::Report(const QString& linePrefix, FileResult result) {
  // An abandoned picture has its line but counts among those the stop left undone.
  if (result.outcome.Cause() != imaging::Failure::Stopped) ++done_;
  result.line = linePrefix + LineText(result);
  ui_.AddResult(result);
  // More files than counted when some came while the job ran: the total grows only then.
  ui_.Progress(done_, qMax(total_, done_));
}

QString JobFrame::LineText(const FileResult& result) const {
  if (result.kind == ResultKind::Existing) return kExisting().arg(result.output);
  if (result.kind != ResultKind::Planned) return result.outcome ? texts_.success : texts_.failure;
  if (result.bytes < 0) return kPlannedName().arg(result.output);
  const imaging::PictureType* type = imaging::TypeOfName(result.output);
  const QString typeName = type ? QString::fromLatin1(type->name).toUpper() : QString();
  const QSize size = result.outcome.Size();
  if (!size.isValid()) return kPlannedFile().arg(result.output, typeName).arg(result.bytes);
  return kPlannedPicture()
      .arg(result.output)
      .arg(size.width())
      .arg(size.height())
      .arg(typeName)
      .arg(result.bytes);
}

void JobFrame::Message(const QString& text, MessageIcon icon, const FieldRef& focus) {
  if (executor_) executor_->Drain();  // every line so far comes before the message
  ui_.ShowMessage(text, icon, focus);
}

void JobFrame::FolderNotMade(const QString& folder) {
  const int error = errno;  // from the attempt, before the lines so far are reported
  if (executor_) executor_->Drain();
  ui_.FolderNotMade(folder, error, kMirrorNotMade() + folder);
}

bool JobFrame::Takes(const QString& source) const { return !options_.takes || options_.takes(source); }

bool JobFrame::Stopped() {
  if (!stopped_ && ui_.StopRequested()) stopped_ = true;
  return stopped_;
}

}  // namespace vorlanta::jobs
