// The fixed-size thumbnail job (BtnPixelClick without the window).
#include "JobFrame.h"
#include "OutputNaming.h"
#include "TextRules.h"
#include "render/PixelRender.h"
#include "render/SelectEncoder.h"

namespace vorlanta::jobs {
namespace {

const QString kBadRule = QStringLiteral("请正确设置缩略图创建规则！");

// The edits hold up to three digits; 0, and whatever only pasting could put there, is refused.
std::optional<int> Side(const QString& text) {
  const std::optional<int> value = WholeNumber(text);
  if (!value || *value < 1 || *value > 999) return std::nullopt;
  return value;
}

class PixelJob : public JobDefinition {
 public:
  explicit PixelJob(PixelValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  QString OutputControl() const override { return QStringLiteral("EdtSavePixel"); }

  Check OwnChecks(JobFrame& frame) override {
    const std::optional<int> width = Side(values_.width);
    if (!width) return frame.Refuse(kBadRule, MessageIcon::Information, QStringLiteral("lbEdtWidth"));
    const std::optional<int> height = Side(values_.height);
    if (!height) return frame.Refuse(kBadRule, MessageIcon::Information, QStringLiteral("lbEdtHeight"));
    width_ = *width;
    height_ = *height;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task) override {
    const std::optional<QString> output = OutputPathFor(task.outputFolder, task.fileName, values_.output);
    if (!output) return FilePlan::Decided(false);
    const QString source = task.source;
    const QString target = *output;
    const int w = width_;
    const int h = height_;
    const QRgb fill = values_.fill | 0xFF000000u;  // the fill is always opaque
    const bool fast = values_.fast;
    std::function<bool(bool)> call;
    switch (values_.mode) {
      case PixelMode::Strict: {
        const auto routine = fast ? render::ThumbNoScaleFast : render::ThumbNoScaleQuality;
        call = [=](bool allow) { return routine(source, target, w, h, allow); };
        break;
      }
      case PixelMode::Fill: {
        const auto routine = fast ? render::ThumbScaleFast : render::ThumbScaleQuality;
        call = [=](bool allow) { return routine(source, target, w, h, fill, allow); };
        break;
      }
      case PixelMode::Crop: {
        // Only the crop mode sends TIFF sources to the high-quality routine.
        const bool tiff = render::HasExtension(source, {".tif", ".tiff"});
        const auto routine = fast && !tiff ? render::ThumbScaleCutFast : render::ThumbScaleCutQuality;
        call = [=](bool allow) { return routine(source, target, w, h, allow); };
        break;
      }
    }
    return FilePlan::Render(source, target, call);
  }

 private:
  PixelValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

JobOutcome RunPixelJob(const SourceList& list, PixelValues& values, JobUi& ui, const RunOptions& options) {
  PixelJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
