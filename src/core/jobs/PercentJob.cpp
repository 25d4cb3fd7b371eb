// The percent thumbnail job (BtnPercentClick without the window).
#include "PercentJob.h"

#include "JobFrame.h"
#include "ThumbnailRules.h"
#include "render/SelectEncoder.h"
#include "render/ThumbnailSpeed.h"
#include "steps/Resize.h"
#include "steps/Runner.h"

namespace vorlanta::jobs {
namespace {

// OwnChecks has to pass before PlanFile is used: it turns the edits into width_ and height_, and
// until then both are 0.
class PercentJob : public JobDefinition {
 public:
  explicit PercentJob(PercentValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return PercentValues::Field::OutputFolder; }

  // Width is checked first, so when both edits are wrong only the width is dealt with. The members
  // are set once both values are there, so a failed check leaves no half-updated pair.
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
    // Decided anew for each file, since the source's type counts: with the fast way selected, a
    // TIFF in the list still gets the high-quality one.
    const bool fast = PercentUsesFastRoutine(values_.fast, task.source);
    // Copied to locals so that [=] takes the numbers themselves; naming the members in the lambda
    // would capture this and tie the call to the job's lifetime.
    const int width = width_;
    const int height = height_;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return PercentThumbnail(run, source, target, width, height, fast, allow);
        });
  }

 private:
  PercentValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

imaging::Outcome PercentThumbnail(const imaging::RunContext& run, const QString& source,
                                  const QString& output, int widthPercent, int heightPercent, bool fast,
                                  bool allowOverwrite) {
  return steps::RenderFile(run, source, output, allowOverwrite,
                           steps::Resize::Percent(widthPercent, heightPercent, fast),
                           render::SelectEncoder(output));
}

// No third argument here, unlike PixelUsesFastRoutine: percentages have no crop mode to tell
// apart.
bool PercentUsesFastRoutine(bool fastSelected, const QString& source) {
  return render::UsesFastRoutine(fastSelected, source);
}

JobOutcome RunPercentJob(const SourceList& list, PercentValues& values, JobUi& ui,
                         const RunOptions& options) {
  PercentJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
