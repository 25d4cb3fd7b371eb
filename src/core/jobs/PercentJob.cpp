// The percent thumbnail job (BtnPercentClick without the window).
#include "JobFrame.h"
#include "OutputNaming.h"
#include "TextRules.h"
#include "render/PercentThumbnail.h"

namespace vorlanta::jobs {
namespace {

const QString kBadRule = QStringLiteral("请正确设置缩略图创建规则！");

// The edits hold up to three digits; 0, and whatever only pasting could put there, is refused.
std::optional<int> Percentage(const QString& text) {
  const std::optional<int> value = WholeNumber(text);
  if (!value || *value < 1 || *value > 999) return std::nullopt;
  return value;
}

class PercentJob : public JobDefinition {
 public:
  explicit PercentJob(PercentValues& values) : values_(values) {}

  OutputValues* Output() override { return &values_.output; }
  QString OutputControl() const override { return QStringLiteral("lbEdtSavePath"); }

  Check OwnChecks(JobFrame& frame) override {
    const std::optional<int> width = Percentage(values_.width);
    if (!width) return frame.Refuse(kBadRule, MessageIcon::Information, QStringLiteral("lbEdtRWidth"));
    const std::optional<int> height = Percentage(values_.height);
    if (!height) return frame.Refuse(kBadRule, MessageIcon::Information, QStringLiteral("lbEdtRHeight"));
    width_ = *width;
    height_ = *height;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task) override {
    const std::optional<QString> output = OutputPathFor(task.outputFolder, task.fileName, values_.output);
    if (!output) return FilePlan::Decided(false);
    const render::PercentRoutine routine = render::ChoosePercentRoutine(values_.fast, task.source);
    const int width = width_;
    const int height = height_;
    const QString source = task.source;
    const QString target = *output;
    return FilePlan::Render(source, target, [=](bool allowOverwrite) {
      return routine(source, target, width, height, allowOverwrite);
    });
  }

 private:
  PercentValues& values_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

JobOutcome RunPercentJob(const SourceList& list, PercentValues& values, JobUi& ui, const RunOptions& options) {
  PercentJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
