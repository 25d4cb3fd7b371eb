// The watermark job (BtnWaterMarkClick without the window).
#include "WatermarkJob.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

#include "JobFrame.h"
#include "TextRules.h"
#include "UiColor.h"
#include "render/SelectEncoder.h"
#include "steps/Decode.h"
#include "steps/Mark.h"
#include "steps/Output.h"
#include "steps/Rounding.h"
#include "steps/Runner.h"

namespace vorlanta::jobs {
namespace {

JobTexts WatermarkTexts() {
  JobTexts texts = JobTexts::NewFiles(QCoreApplication::translate("WatermarkJob", "没有需要进行处理的文件！"),
                                      QCoreApplication::translate("WatermarkJob", "增加水印标签完成！"),
                                      QCoreApplication::translate("WatermarkJob", "增加水印标签失败！"));
  texts.finished =
      QCoreApplication::translate("WatermarkJob", "水印添加完成！");  // this tab's own closing text
  return texts;
}

// Shown for text that is no whole number; a number outside 1 to 100 gets the next message.
QString kOpacityNotNumber() {
  return QCoreApplication::translate("WatermarkJob", "请正确输入水印标签不透明度(100%为完全不透明)？");
}
QString kOpacityOutOfRange() {
  return QCoreApplication::translate("WatermarkJob", "请输入水印标签不透明度(100%为完全不透明)？");
}
QString kNoPosition() { return QCoreApplication::translate("WatermarkJob", "请输入水印标签位置！"); }
QString kBadMinWidth() { return QCoreApplication::translate("WatermarkJob", "请正确输入图片宽度？"); }
QString kNoText() { return QCoreApplication::translate("WatermarkJob", "请输入水印标签？"); }
QString kNoPicture() { return QCoreApplication::translate("WatermarkJob", "请输入水印标签图片文件？"); }
const QString kFullOpacity = QStringLiteral("100");

// Turns the values of the tab into one render per file. RunChecks fills opacity_ and minWidth_,
// Begin fills bottomRight_ and font_, and PlanFile copies them into the closures, so both must
// have run before a file is planned.
class WatermarkJob : public JobDefinition {
 public:
  explicit WatermarkJob(WatermarkValues& values) : values_(values) {}

  JobTexts Texts() const override { return WatermarkTexts(); }
  OutputValues* Output() override { return &values_.output; }
  FieldRef OutputField() const override { return WatermarkValues::Field::OutputFolder; }

  // The output folder is created before the text and the picture are checked.
  Check RunChecks(JobFrame& frame) override {
    const Check given = frame.CheckOutputGiven();
    if (given != Check::Passed) return given;
    // Written back into the caller's values, so a blank opacity comes out of the run as "100".
    if (TrimText(values_.opacity).isEmpty()) values_.opacity = kFullOpacity;
    const std::optional<int> opacity = WholeNumber(values_.opacity);
    if (!opacity)
      return frame.Refuse(kOpacityNotNumber(), MessageIcon::Question, WatermarkValues::Field::Opacity);
    if (*opacity < 1 || *opacity > 100) {
      // A number such as 0 or 150 is replaced by "100" besides being refused, while text that is
      // no number stays as typed.
      values_.opacity = kFullOpacity;
      return frame.Refuse(kOpacityOutOfRange(), MessageIcon::Question, WatermarkValues::Field::Opacity);
    }
    opacity_ = *opacity;
    // X is tested first, so it gets the focus when both are bad. Negative and fractional offsets
    // such as "-12.5" pass.
    for (auto [text, field] : {std::pair{&values_.x, WatermarkValues::Field::X},
                               std::pair{&values_.y, WatermarkValues::Field::Y}}) {
      bool ok = !text->isEmpty();
      if (ok) text->toDouble(&ok);
      if (!ok) return frame.Refuse(kNoPosition(), MessageIcon::Question, field);
    }
    // An empty edit means 0, which no picture is narrower than. A blank one with spaces is not
    // empty, so it goes to WholeNumber and is refused. Negative numbers pass and switch the width
    // test off.
    const std::optional<int> minWidth =
        values_.minWidth.isEmpty() ? std::optional<int>(0) : WholeNumber(values_.minWidth);
    if (!minWidth)
      return frame.Refuse(kBadMinWidth(), MessageIcon::Question, WatermarkValues::Field::MinWidth);
    minWidth_ = *minWidth;
    // Comes after the number checks, so a bad number is refused before the folder is touched.
    const Check folder = frame.CheckOutputFolder();
    if (folder != Check::Passed) return folder;
    // Not trimmed: a text of spaces is accepted.
    if (values_.textMode && values_.text.isEmpty()) {
      return frame.Refuse(kNoText(), MessageIcon::Question, WatermarkValues::Field::Text);
    }
    if (!values_.textMode && (values_.picture.isEmpty() || !QFileInfo(values_.picture).isFile())) {
      return frame.Refuse(kNoPicture(), MessageIcon::Question, {});
    }
    return Check::Passed;
  }

  // The anchor, the opacity, the minimum width and the font hold for the whole job.
  Check Begin(JobFrame& frame) override {
    (void)frame;
    bottomRight_ = values_.origin == Origin::BottomRight;
    if (values_.textMode) font_ = WatermarkFont(values_.font);
    return Check::Passed;
  }

  // Names the file the job reads besides the listed pictures; a text watermark has none.
  QStringList Inputs() const override {
    return values_.textMode ? QStringList() : QStringList{values_.picture};
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    // RunChecks has accepted both texts, so neither conversion falls back to 0 here.
    const QPointF offset(values_.x.toDouble(), values_.y.toDouble());
    const int minWidth = minWidth_;
    const bool bottomRight = bottomRight_;
    if (values_.textMode) {
      // Locals again, so that the closure holds values and no pointer to the job.
      const QString text = values_.text;
      const QRgb color = TextColor(values_.font.color, opacity_);
      const QFont font = font_;
      return FilePlan::RenderNamed(
          task, values_.output,
          [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
            return TextWatermark(run, source, target, text, minWidth, bottomRight, allow, offset, color,
                                 font);
          });
    }
    const QString picture = values_.picture;
    imaging::ColorMatrix matrix = imaging::ColorMatrix::Identity();
    // Scales alpha and leaves the colours as they are: opacity 50 gives 0.5, which turns an alpha
    // of 200 into 100.
    matrix.m[3][3] = float(opacity_) / 100.0f;
    return FilePlan::RenderNamed(
        task, values_.output,
        [=](const imaging::RunContext& run, const QString& source, const QString& target, bool allow) {
          return PictureWatermark(run, source, target, picture, minWidth, bottomRight, allow, offset, matrix);
        });
  }

 private:
  WatermarkValues& values_;
  int opacity_ = 100;
  int minWidth_ = 0;
  bool bottomRight_ = true;
  QFont font_;
};

// An existing output is replaced only when allowed; one that is not the source must not be
// read-only (no owner write permission), since only the in-place case resets its permissions. A
// link there is replaced itself, whatever the file it names may allow.
imaging::Outcome MayMark(const imaging::RunContext& run, const QString& source, const QString& output,
                         bool allowOverwrite) {
  // exists() follows links, so a link whose target is gone counts as no output and takes the first
  // branch.
  const QFileInfo existing(output);
  if (!existing.exists() || steps::SameFile(source, output)) {
    // Written() is just the go-ahead for the caller here; no picture has been saved yet.
    if (steps::PrepareOutput(run, output, allowOverwrite)) return imaging::Outcome::Written();
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  }
  // From here on the output exists and is a different file from the source.
  if (!allowOverwrite) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (!existing.isSymLink() && !existing.permission(QFile::WriteOwner))
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite, EACCES);
  return imaging::Outcome::Written();
}

// The source decoded (as rows where the encoder takes them), marked, and written in its own type.
imaging::Outcome Marked(const imaging::RunContext& run, const QString& source, const QString& output,
                        bool allowOverwrite, std::unique_ptr<steps::Mark> mark) {
  imaging::Source file = steps::OpenFor(run, source, output);
  // Tested before MayMark, so an unreadable source fails before the output is prepared.
  if (!file.IsReadable()) return steps::Unreadable(file);
  if (const imaging::Outcome may = MayMark(run, source, output, allowOverwrite); !may) return may;
  // The encoder is chosen by the source's name, not the output's, which is what keeps the
  // picture's type.
  steps::Chain chain(std::make_unique<steps::Decode>(), steps::Encode(output, render::SelectEncoder(source)));
  // The mark works on decoded pixels, so it has its place between decoding and encoding.
  chain.Then(std::move(mark));
  return steps::RunChain(run, std::move(file), chain);
}

}  // namespace

imaging::Outcome TextWatermark(const imaging::RunContext& run, const QString& source, const QString& output,
                               const QString& text, int minWidth, bool bottomRight, bool allowOverwrite,
                               QPointF offset, QRgb argb, const QFont& font) {
  const steps::Placing placing{minWidth, bottomRight, offset};
  return Marked(run, source, output, allowOverwrite,
                std::make_unique<steps::TextMark>(placing, text, argb, font));
}

imaging::Outcome PictureWatermark(const imaging::RunContext& run, const QString& source,
                                  const QString& output, const QString& picturePath, int minWidth,
                                  bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix) {
  // Opened anew for each call, and before the source, so a bad watermark picture fails with the
  // output untouched.
  imaging::Source mark = imaging::Source::Open(picturePath, run);
  if (!mark.IsReadable()) return steps::Unreadable(mark);
  // Drawn as a colour of the output's space is: its values in sRGB, like a chosen text colour's.
  mark.DecodeFor(nullptr);
  // The mark is then moved into its step, which owns it from there on; it must not be used here
  // afterwards.
  const steps::Placing placing{minWidth, bottomRight, offset};
  return Marked(run, source, output, allowOverwrite,
                std::make_unique<steps::PictureMark>(placing, std::move(mark), matrix));
}

// Multiplying before dividing keeps halves exact: 10 gives 25.5 and so 26, 30 gives 76.5 and so
// 76.
int TextAlpha(int opacity) { return int(steps::RoundHalfEven(opacity * 255.0 / 100.0)); }

QRgb TextColor(UiColor color, int opacity) {
  // The mask clears the alpha of 255 that UiColorToRgb sets; without it the OR would leave every
  // colour opaque. The cast to unsigned comes before the shift because 255 << 24 does not fit an
  // int. Stored 0x0000FF at opacity 50 gives 0x80FF0000.
  return (UiColorToRgb(color) & 0x00FFFFFFu) | (quint32(TextAlpha(opacity)) << 24);
}

QFont WatermarkFont(const FontValues& values) {
  QFont font(values.family);
  // QFont takes only sizes above 0, so 0 or a negative size becomes 8 points.
  font.setPointSize(values.pointSize > 0 ? values.pointSize : 8);
  font.setBold(values.bold);
  font.setItalic(values.italic);
  font.setUnderline(values.underline);
  font.setStrikeOut(values.strikeOut);
  return font;
}

// The caller's values can change during the run, as RunChecks may rewrite the opacity and the
// frame gets a pointer to the output settings.
JobOutcome RunWatermarkJob(const SourceList& list, WatermarkValues& values, JobUi& ui,
                           const RunOptions& options) {
  WatermarkJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
