// The fixed-size thumbnail job (BtnPixelClick without the window).
#include "PixelJob.h"

#include "JobFrame.h"
#include "ThumbnailRules.h"
#include "render/PixelRender.h"
#include "render/SelectEncoder.h"

namespace vorlanta::jobs {
namespace {

class PixelJob : public JobDefinition {
 public:
  explicit PixelJob(PixelValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  QString OutputControl() const override { return QStringLiteral("EdtSavePixel"); }

  Check OwnChecks(JobFrame& frame) override {
    // The edits hold up to three digits.
    const std::optional<int> width = RuleValue(frame, values_.width, 999, QStringLiteral("lbEdtWidth"));
    if (!width) return Check::Failed;
    const std::optional<int> height = RuleValue(frame, values_.height, 999, QStringLiteral("lbEdtHeight"));
    if (!height) return Check::Failed;
    width_ = *width;
    height_ = *height;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task) override {
    const int w = width_;
    const int h = height_;
    const QRgb fill = values_.fill | 0xFF000000u;  // the fill is always opaque
    const bool fast = PixelUsesFastRoutine(values_.mode, values_.fast, task.source);
    if (values_.mode == PixelMode::Fill) {
      const auto routine = fast ? render::ThumbScaleFast : render::ThumbScaleQuality;
      return FilePlan::RenderNamed(task, values_.output,
                                   [=](const QString& source, const QString& target, bool allow) {
                                     return routine(source, target, w, h, fill, allow);
                                   });
    }
    const auto routine = values_.mode == PixelMode::Strict
                             ? (fast ? render::ThumbNoScaleFast : render::ThumbNoScaleQuality)
                             : (fast ? render::ThumbScaleCutFast : render::ThumbScaleCutQuality);
    return FilePlan::RenderNamed(task, values_.output,
                                 [=](const QString& source, const QString& target, bool allow) {
                                   return routine(source, target, w, h, allow);
                                 });
  }

 private:
  PixelValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

bool PixelUsesFastRoutine(PixelMode mode, bool fastSelected, const QString& source) {
  return fastSelected && !(mode == PixelMode::Crop && render::IsTiffName(source));
}

JobOutcome RunPixelJob(const SourceList& list, PixelValues& values, JobUi& ui, const RunOptions& options) {
  PixelJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
