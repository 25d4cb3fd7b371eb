// The fixed-size thumbnail job (BtnPixelClick without the window).
#include "PixelJob.h"

#include "JobFrame.h"
#include "ThumbnailRules.h"
#include "render/SelectEncoder.h"
#include "render/ThumbnailSpeed.h"
#include "steps/Resize.h"
#include "steps/Runner.h"

namespace vorlanta::jobs {
namespace {

// values_ refers to the caller's values, and Output hands out a pointer into them, so they must
// outlive the job.
class PixelJob : public JobDefinition {
 public:
  explicit PixelJob(PixelValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return PixelValues::Field::OutputFolder; }

  // Both sides must yield a value before either member changes; a missing width ends the check
  // with the height not read.
  Check OwnChecks(JobFrame& frame) override {
    // The edits hold up to three digits.
    const std::optional<int> width = RuleValue(frame, values_.width, 999, PixelValues::Field::Width);
    if (!width) return Check::Failed;
    const std::optional<int> height = RuleValue(frame, values_.height, 999, PixelValues::Field::Height);
    if (!height) return Check::Failed;
    width_ = *width;
    height_ = *height;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    // The lambda gets copies of the size, fill, mode and routine, so later changes to the job or
    // its values do not reach a call already planned.
    const int w = width_;
    const int h = height_;
    // Setting the top byte overrides whatever alpha the value had: 0x80102030 and 0x00102030 both
    // become 0xFF102030.
    const QRgb fill = values_.fill | 0xFF000000u;  // the fill is always opaque
    const PixelMode mode = values_.mode;
    const bool fast = PixelUsesFastRoutine(mode, values_.fast, task.source);
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return PixelThumbnail(run, mode, fast, source, target, w, h, fill, allow);
        });
  }

 private:
  PixelValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

bool PixelUsesFastRoutine(PixelMode mode, bool fastSelected, const QString& source) {
  // The last argument is true for Crop alone, so the same TIFF can go the fast way in another mode
  // when that is selected.
  return render::UsesFastRoutine(fastSelected, source, mode == PixelMode::Crop);
}

imaging::Outcome PixelThumbnail(const imaging::RunContext& run, PixelMode mode, bool fast,
                                const QString& source, const QString& output, int width, int height,
                                QRgb fill, bool allowOverwrite) {
  // The encoder is chosen from the output path, so the source's own format does not decide what is
  // written.
  return steps::RenderFile(run, source, output, allowOverwrite,
                           steps::Resize::To(QSize(width, height), mode, fast, fill),
                           render::SelectEncoder(output));
}

JobOutcome RunPixelJob(const SourceList& list, PixelValues& values, JobUi& ui, const RunOptions& options) {
  PixelJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
