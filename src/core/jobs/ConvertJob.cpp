// The type conversion job (BtnConvertClick without the window).
#include "ConvertJob.h"

#include <QCoreApplication>

#include "JobFrame.h"
#include "OutputNaming.h"
#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "render/SameFile.h"

namespace vorlanta::jobs {
namespace {

QString kNoTarget() { return QCoreApplication::translate("ConvertJob", "请选择新文件类型？"); }

class ConvertJob : public JobDefinition {
 public:
  explicit ConvertJob(ConvertValues& values) : values_(values) {}

  JobTexts Texts() const override {
    return JobTexts::NewFiles(QCoreApplication::translate("ConvertJob", "没有需要进行类型转换的文件！"),
                              QCoreApplication::translate("ConvertJob", "类型转换成功！"),
                              QCoreApplication::translate("ConvertJob", "没有进行类型转换！"));
  }
  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return ConvertValues::Field::OutputFolder; }

  // The output folder edit is tested for emptiness before the target type, for existence after.
  Check RunChecks(JobFrame& frame) override {
    const Check given = frame.CheckOutputGiven();
    if (given != Check::Passed) return given;
    if (imaging::ConversionIndex(values_.target) < 0) {
      return frame.Refuse(kNoTarget(), MessageIcon::Question, {});
    }
    return frame.CheckOutputFolder();
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext& run) override {
    const imaging::Format target = values_.target;
    const std::optional<QString> output =
        ConvertOutputPath(task.outputFolder, task.fileName, values_.output, target);
    if (!output) return FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::BadName));
    // A source that would be its own output is already what was asked for.
    if (render::SameFile(task.source, *output)) {
      const QSize seen = imaging::Source::Open(task.source, run).Size();
      FilePlan plan = FilePlan::Decided(imaging::Outcome::Written(seen.isEmpty() ? QSize() : seen));
      plan.output = *output;
      return plan;
    }
    const QString source = task.source;
    const QString path = *output;
    return FilePlan::Render(source, path, [=](const imaging::RunContext& run, bool allowOverwrite) {
      return render::ConvertPicture(run, source, path, target, allowOverwrite);
    });
  }

 private:
  ConvertValues& values_;
};

}  // namespace

std::optional<QString> ConvertOutputPath(const QString& outputFolder, const QString& fileName,
                                         const OutputValues& output, imaging::Format target) {
  const imaging::PictureType* type = imaging::TypeOf(target);
  std::optional<QString> path = OutputPathFor(outputFolder, fileName, output);
  if (!path || !type) return std::nullopt;
  path->chop(imaging::FileExtension(*path).size());
  return *path + imaging::OutputExtension(*type);
}

JobOutcome RunConvertJob(const SourceList& list, ConvertValues& values, JobUi& ui,
                         const RunOptions& options) {
  ConvertJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
