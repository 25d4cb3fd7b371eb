// The frame that every job runs in: the checks, the output folder steps, the item loop with its
// folder walks, the overwrite decision, the result lines and the final message. A job supplies
// only a JobDefinition: its texts, its checks and what it makes of one file.
#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "FolderWalk.h"
#include "JobUi.h"
#include "JobValues.h"
#include "Jobs.h"
#include "RenderExecutor.h"
#include "RunFiles.h"
#include "SourceList.h"
#include "imaging/RunContext.h"

namespace vorlanta::jobs {

// The texts of the thumbnail tabs are the defaults.
struct JobTexts {
  QString noItems = QCoreApplication::translate("JobFrame", "没有需要创建缩略图的文件！");
  QString emptyOutput = QCoreApplication::translate("JobFrame", "请输入缩略图存放目录？");
  QString missingOutput = QCoreApplication::translate("JobFrame", "缩略图输出路径不存在，是否创建？");
  QString success = QCoreApplication::translate("JobFrame", "创建缩略图成功！");
  QString failure = QCoreApplication::translate("JobFrame", "创建缩略图失败！");
  QString finished = QCoreApplication::translate("JobFrame", "处理完成！");

  // The tabs that write new files other than thumbnails (conversion, cropping, watermarks) share
  // their output folder texts.
  static JobTexts NewFiles(const QString& noItems, const QString& success, const QString& failure);
};

// One file for the job's per-file step.
struct FileTask {
  QString source;        // full path of the picture
  QString fileName;      // its name
  QString outputFolder;  // where its output goes, ending in a separator; empty without output folder
  int number = 0;        // the item's index in the list, or the file's count in its walked folder
};

// What a job makes of one file: a result known at once, or a render call writing output.
struct FilePlan {
  // run is the context of the call: the frame makes one for each call.
  using RenderCall = std::function<imaging::Outcome(const imaging::RunContext& run, bool allowOverwrite)>;
  static FilePlan Decided(const imaging::Outcome& outcome);
  // The frame makes the overwrite decision for output, then runs render with AllowOverwrite.
  // The call may run on another thread: it must capture values, not references to the job.
  static FilePlan Render(const QString& source, const QString& output, RenderCall render);
  // The usual plan: render from the task's source to the output named from the task's folder, its
  // file name and the tab's affix. A name that would leave its folder fails the file.
  using RenderTo = std::function<imaging::Outcome(const imaging::RunContext& run, const QString& source,
                                                  const QString& output, bool allowOverwrite)>;
  static FilePlan RenderNamed(const FileTask& task, const OutputValues& output, RenderTo render);
  // A plan that acts on the source in place (renaming): target is the path the act gives the
  // source, expected what the act gives as far as can be told without acting (a name taken). The
  // frame runs act at once, in list order (a later name may depend on an earlier one), and its
  // outcome is the file's; a preview shows expected and never acts.
  static FilePlan InPlace(const QString& target, const imaging::Outcome& expected,
                          std::function<imaging::Outcome()> act);

  std::optional<imaging::Outcome> decided;
  QString source;
  QString output;
  RenderCall render;
  QString target;
  std::optional<imaging::Outcome> expected;
  std::function<imaging::Outcome()> act;
};

enum class Check { Passed, Failed, Declined };

class JobFrame;

class JobDefinition {
 public:
  virtual ~JobDefinition() = default;
  virtual JobTexts Texts() const { return JobTexts(); }
  // The output row, or nullptr for a job that writes no new files: no output folder steps, no
  // output tree, and the result box keeps the lines of earlier jobs.
  virtual OutputValues* Output() = 0;
  // The output folder field, the focus after its messages.
  virtual FieldRef OutputField() const { return {}; }
  // The checks in the job's order. By default the job's own checks, then the output folder steps.
  virtual Check RunChecks(JobFrame& frame);
  virtual Check OwnChecks(JobFrame& frame) {
    (void)frame;
    return Check::Passed;
  }
  // After the result box is prepared, before the output folder gets its separator and the loop
  // starts: values fixed for the whole job are read here. Failed ends the job.
  virtual Check Begin(JobFrame& frame) {
    (void)frame;
    return Check::Passed;
  }
  // What the job does with one file; the run carries it out and the result preview shows it, so
  // both say the same (copies and failures included). A plan that decides the outcome measures the
  // source in run, as the run sees it.
  virtual FilePlan PlanFile(const FileTask& task, const imaging::RunContext& run) = 0;
  // Files that every picture of the job reads besides its own (the watermark picture): no output
  // of the run replaces them, not even as an in-place result.
  virtual QStringList Inputs() const { return {}; }
  // After the last file, before the final message.
  virtual void End() {}
};

class JobFrame {
 public:
  JobFrame(const SourceList& list, JobUi& ui, const RunOptions& options);
  ~JobFrame();

  JobOutcome Run(JobDefinition& job);

  // For checks: shows the message (with the focus target) and returns Check::Failed.
  Check Refuse(const QString& text, MessageIcon icon, const FieldRef& focus);
  // The output folder edit must hold more than spaces.
  Check CheckOutputGiven();
  // A missing output folder is offered for creation (only the last folder: its parent must exist).
  Check CheckOutputFolder();

  JobUi& Ui() { return ui_; }
  const SourceList& List() const { return list_; }

 private:
  class Walker;

  JobOutcome RunPreview(JobDefinition& job);
  // The job's plan for one file, for the run and the preview alike.
  FilePlan Plan(const FileTask& task);
  // What no output may replace: the job's inputs and the list's own pictures (the walks add theirs).
  void KnowRunFiles(JobDefinition& job);
  void ProcessFile(const FileTask& task, const QString& linePrefix);
  // The context of one render call: the run's, saving only into folder, with a stop of its own.
  imaging::RunContext CallContext(const imaging::Folder& folder) const;
  void Report(const QString& linePrefix, FileResult result);
  QString LineText(const FileResult& result) const;
  void Message(const QString& text, MessageIcon icon, const FieldRef& focus);
  void FolderNotMade(const QString& folder);  // with the errno of the attempt
  bool Stopped();
  bool Takes(const QString& source) const;

  const SourceList& list_;
  JobUi& ui_;
  RunOptions options_;
  // The run's context, of which each render call gets its own copy (its folder, its stop).
  imaging::RunContext run_;
  JobDefinition* job_ = nullptr;
  JobTexts texts_;
  std::unique_ptr<RenderExecutor> executor_;
  std::unique_ptr<FolderWalk> walk_;  // also holds the output folders open
  bool skipPrompt_ = false;           // SkipPrompt
  bool allowOverwrite_ = true;        // AllowOverwrite
  bool stopped_ = false;
  QSet<QString> swept_;    // output folders already cleared of stale temporary files
  RunFiles files_;         // what the outputs may not replace
  QSet<QString> planned_;  // a dry run's outputs and new names so far
  int total_ = 0;  // pictures of the job, counted before the first; -1 when a stop cut the count short
  int done_ = 0;
};

}  // namespace vorlanta::jobs
