// The width-or-height thumbnail job (BtnWOrHClick without the window).
#include "WOrHJob.h"

#include <QCoreApplication>
#include <limits>

#include "JobFrame.h"
#include "TextRules.h"
#include "ThumbnailRules.h"
#include "render/SelectEncoder.h"
#include "render/ThumbnailSpeed.h"
#include "steps/Encode.h"
#include "steps/Output.h"
#include "steps/Runner.h"

namespace vorlanta::jobs {
namespace {

// A function, not a constant, so that the text is translated when it is needed; a static would be
// set before a translator is installed.
QString kNoDirection() { return QCoreApplication::translate("WOrHJob", "请选择创建缩略图的方式！"); }

JobTexts WOrHTexts() {
  JobTexts texts;
  texts.success = QCoreApplication::translate("WOrHJob", "创建缩略图成功。");
  texts.failure = QCoreApplication::translate("WOrHJob", "没有创建缩略图。");
  return texts;
}

// Connects the values of the tab to the frame. OwnChecks parses the chosen side into size_, and
// PlanFile relies on that: before the checks have passed, size_ is 0. The values are held by
// reference and must outlive the job.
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
    // The edit of the direction not chosen is never looked at, so a bad number there does no harm.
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
    // Decided per file, because the answer depends on the source's type as well as on the
    // selection.
    const bool fast = WOrHUsesFastRoutine(values_.direction, values_.fast, task.source);
    const steps::Side side = width ? steps::Side::Width : steps::Side::Height;
    // A local copy lets the lambda capture the number. Naming size_ inside it would capture this
    // and tie the plan to the life of the job.
    const int size = size_;
    const bool skip = values_.skipSmaller;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return WOrHThumbnail(run, fast, source, target, side, size, allow, skip);
        });
  }

 private:
  WOrHValues& values_;
  int size_ = 0;
};

// The picture resized to size, from the opened file, under the chain's memory.
imaging::Outcome Resized(const imaging::RunContext& run, imaging::Source file, const QString& output,
                         QSize size, bool fast, const imaging::PictureType* type) {
  steps::Chain chain(steps::Resize::To(size, steps::PixelMode::Strict, fast), steps::Encode(output, type));
  return steps::RunChain(run, std::move(file), chain);
}

}  // namespace

imaging::Outcome WOrHThumbnail(const imaging::RunContext& run, bool fast, const QString& source,
                               const QString& output, steps::Side side, int size, bool allowOverwrite,
                               bool skipSmaller) {
  // Runs before the source is opened, so a refused output costs no reading.
  if (!steps::PrepareOutput(run, output, allowOverwrite))
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  const imaging::PictureType* type = render::SelectEncoder(output);
  imaging::Source file = steps::OpenFor(run, source, type);
  const QSize stored = file.Size();
  // The side that is to become size. A value of 0 is treated below as an unreadable source.
  const int current = side == steps::Side::Width ? stored.width() : stored.height();
  // A picture that needs no scaling, or is left alone, reaches the output unchanged: the bytes
  // read through the one descriptor.
  const auto copy = [&] {
    // Source and output are one file, which already holds the wanted picture, so nothing is
    // written.
    if (steps::SameFile(source, output)) return imaging::Outcome::Written(stored);
    // Declared outside the call so that the reservation lasts until the bytes have been written.
    imaging::MemoryReservation held;
    if (!steps::AdmitSource(file, file.CopyMemory(), held)) return steps::Unreadable(file);
    const QByteArray bytes = file.CopyBytes();
    // A picture whose metadata cannot be stripped from its bytes is written instead, at its own
    // size; a file that holds no picture is then not copied.
    if (bytes.isNull()) {
      if (current == 0) return steps::Unreadable(file);
      // Gives back the copy's reservation first, since the resize accounts for its own memory.
      held = imaging::MemoryReservation();
      return Resized(run, file, output, stored, fast, type);
    }
    return steps::WriteCopy(run, bytes, output, stored);
  };
  // Tested before the skip rule, so an 800 wide picture asked for width 800 counts as written, not
  // as skipped.
  if (current == size) return copy();
  // With skipSmaller, a 600 wide picture asked for width 800 is copied and reported as Skipped;
  // without it, the picture is enlarged to 800.
  if (current == 0 || (skipSmaller && current < size)) {
    const imaging::Outcome copied = copy();
    if (current == 0) return steps::Unreadable(file);
    // A copy that failed reports its own failure, which would be lost behind Skipped.
    return copied ? imaging::Outcome::Failed(imaging::Failure::Skipped) : copied;
  }
  // The other side follows the aspect ratio: 800x600 to width 400 gives 400x300.
  const QSize target = steps::WOrHSize(stored, side, size);
  if (target.isEmpty()) return imaging::Outcome::Failed(imaging::Failure::TooSmall);  // 300x1 to width 100
  return Resized(run, std::move(file), output, target, fast, type);
}

bool WOrHUsesFastRoutine(Direction direction, bool fastSelected, const QString& source) {
  return render::UsesFastRoutine(fastSelected, source, direction == Direction::Width);
}

// The values are not const because Output() gives the frame a pointer into them.
JobOutcome RunWOrHJob(const SourceList& list, WOrHValues& values, JobUi& ui, const RunOptions& options) {
  WOrHJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
