// The percent thumbnail job (BtnPercentClick without the window).
#include "JobFrame.h"
#include "ThumbnailRules.h"
#include "render/PercentThumbnail.h"

namespace vorlanta::jobs {
namespace {

class PercentJob : public JobDefinition {
 public:
  explicit PercentJob(PercentValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return PercentValues::Field::OutputFolder; }

  Check OwnChecks(JobFrame& frame) override {
    // The edits hold up to three digits.
    const std::optional<int> width = RuleValue(frame, values_.width, 999, PercentValues::Field::Width);
    if (!width) return Check::Failed;
    const std::optional<int> height = RuleValue(frame, values_.height, 999, PercentValues::Field::Height);
    if (!height) return Check::Failed;
    width_ = *width;
    height_ = *height;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    const render::PercentRoutine routine = render::ChoosePercentRoutine(values_.fast, task.source);
    const int width = width_;
    const int height = height_;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return routine(run, source, target, width, height, allow);
        });
  }

 private:
  PercentValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

JobOutcome RunPercentJob(const SourceList& list, PercentValues& values, JobUi& ui,
                         const RunOptions& options) {
  PercentJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
