// The width-or-height thumbnail job (BtnWOrHClick without the window).
#include "WOrHJob.h"

#include <QCoreApplication>
#include <limits>

#include "JobFrame.h"
#include "TextRules.h"
#include "ThumbnailRules.h"
#include "render/ThumbnailSpeed.h"
#include "render/WOrHRender.h"

namespace vorlanta::jobs {
namespace {

QString kNoDirection() { return QCoreApplication::translate("WOrHJob", "请选择创建缩略图的方式！"); }

JobTexts WOrHTexts() {
  JobTexts texts;
  texts.success = QCoreApplication::translate("WOrHJob", "创建缩略图成功。");
  texts.failure = QCoreApplication::translate("WOrHJob", "没有创建缩略图。");
  return texts;
}

class WOrHJob : public JobDefinition {
 public:
  explicit WOrHJob(WOrHValues& values) : values_(values) {}

  JobTexts Texts() const override { return WOrHTexts(); }
  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return WOrHValues::Field::OutputFolder; }

  Check OwnChecks(JobFrame& frame) override {
    if (values_.direction == Direction::None)
      return frame.Refuse(kNoDirection(), MessageIcon::Information, {});
    const bool width = values_.direction == Direction::Width;
    const QString& text = width ? values_.width : values_.height;
    // An empty edit leaves the focus where it is; a bad number sends it into the edit.
    if (TrimText(text).isEmpty()) return frame.Refuse(BadRuleText(), MessageIcon::Information, {});
    const std::optional<int> size = RuleValue(frame, text, std::numeric_limits<int>::max(),
                                              width ? WOrHValues::Field::Width : WOrHValues::Field::Height);
    if (!size) return Check::Failed;
    size_ = *size;
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    const bool width = values_.direction == Direction::Width;
    const bool fast = WOrHUsesFastRoutine(values_.direction, values_.fast, task.source);
    const auto routine = fast ? render::ThumbWOrHFast : render::ThumbWOrHQuality;
    const render::Side side = width ? render::Side::Width : render::Side::Height;
    const int size = size_;
    const bool skip = values_.skipSmaller;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return routine(run, source, target, side, size, allow, skip);
        });
  }

 private:
  WOrHValues& values_;
  int size_ = 0;
};

}  // namespace

bool WOrHUsesFastRoutine(Direction direction, bool fastSelected, const QString& source) {
  return render::UsesFastRoutine(fastSelected, source, direction == Direction::Width);
}

JobOutcome RunWOrHJob(const SourceList& list, WOrHValues& values, JobUi& ui, const RunOptions& options) {
  WOrHJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
