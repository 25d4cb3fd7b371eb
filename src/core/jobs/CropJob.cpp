// The cropping job (BtnCutClick without the window).
#include "CropJob.h"

#include <QCoreApplication>

#include "JobFrame.h"
#include "TextRules.h"
#include "render/SelectEncoder.h"
#include "steps/Output.h"
#include "steps/Runner.h"

namespace vorlanta::jobs {
namespace {

QString kNotInteger() { return QCoreApplication::translate("CropJob", "“%1”不是有效的整数值。"); }

class CropJob : public JobDefinition {
 public:
  explicit CropJob(CropValues& values) : values_(values) {}

  JobTexts Texts() const override {
    return JobTexts::NewFiles(QCoreApplication::translate("CropJob", "没有需要进行剪裁的文件！"),
                              QCoreApplication::translate("CropJob", "剪裁完成！"),
                              QCoreApplication::translate("CropJob", "剪裁失败！"));
  }
  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return CropValues::Field::OutputFolder; }

  // The margins are read once, after the result box was cleared; an empty edit is a margin of 0.
  Check Begin(JobFrame& frame) override {
    const struct {
      const QString& text;
      qint32& margin;
      CropValues::Field field;
    } edits[] = {{values_.left, margins_.left, CropValues::Field::Left},
                 {values_.top, margins_.top, CropValues::Field::Top},
                 {values_.right, margins_.right, CropValues::Field::Right},
                 {values_.bottom, margins_.bottom, CropValues::Field::Bottom}};
    for (const auto& edit : edits) {
      if (edit.text.isEmpty()) {
        edit.margin = 0;
        continue;
      }
      const std::optional<int> value = WholeNumber(edit.text);
      if (!value) {
        return frame.Refuse(kNotInteger().arg(edit.text), MessageIcon::Error, edit.field);
      }
      edit.margin = *value;
    }
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    const steps::Margins margins = margins_;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return CropPicture(run, source, target, margins, allow);
        });
  }

 private:
  CropValues& values_;
  steps::Margins margins_;
};

}  // namespace

imaging::Outcome CropPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                             const steps::Margins& m, bool allowOverwrite) {
  if (qint64(m.left) + m.right + m.top + m.bottom == 0) {
    // Nothing to cut: nothing is written, but an output that may be replaced is made writable
    // first, as every job does before it looks at the picture.
    if (!steps::PrepareOutput(run, output, allowOverwrite))
      return imaging::Outcome::Failed(imaging::Failure::OutputExists);
    return imaging::Outcome::Failed(imaging::Failure::Skipped);
  }
  // The runner reads the whole file before anything is saved, so the output may be the source.
  return steps::RenderFile(run, source, output, allowOverwrite, std::make_unique<steps::Crop>(m),
                           render::SelectEncoder(source));
}

JobOutcome RunCropJob(const SourceList& list, CropValues& values, JobUi& ui, const RunOptions& options) {
  CropJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
