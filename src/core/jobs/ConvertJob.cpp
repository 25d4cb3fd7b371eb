// The type conversion job (BtnConvertClick without the window).
#include "ConvertJob.h"

#include <QCoreApplication>

#include "JobFrame.h"
#include "OutputNaming.h"
#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "render/SelectEncoder.h"
#include "steps/Decode.h"
#include "steps/Output.h"
#include "steps/Runner.h"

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
    if (steps::SameFile(task.source, *output)) {
      const QSize seen = imaging::Source::Open(task.source, run).Size();
      FilePlan plan = FilePlan::Decided(imaging::Outcome::Written(seen.isEmpty() ? QSize() : seen));
      plan.output = *output;
      return plan;
    }
    const QString source = task.source;
    const QString path = *output;
    return FilePlan::Render(source, path, [=](const imaging::RunContext& run, bool allowOverwrite) {
      return ConvertPicture(run, source, path, target, allowOverwrite);
    });
  }

 private:
  ConvertValues& values_;
};

// The byte copy keeps a picture of the target type lossless, but it is made only of a file that
// holds such a picture and decodes: a damaged file, or something else under a picture's name,
// fails like any unreadable source. A JPEG is decoded at its smallest scale, which still reads
// all of its coded data. Nothing when the copy's metadata cannot be stripped from its bytes: the
// picture is then written like any other conversion.
std::optional<imaging::Outcome> CopyPicture(imaging::Source& file, imaging::Format kind,
                                            const QString& output) {
  const QSize smallest(1, 1);
  imaging::MemoryReservation held;
  if (!steps::AdmitSource(file, file.DecodeMemory(smallest) + file.CopyMemory(), held))
    return steps::Unreadable(file);
  const QByteArray bytes = file.CopyBytes();
  if (bytes.isNull()) return std::nullopt;
  if (file.Kind() != kind) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  if (file.Decode(smallest).IsNull()) return steps::Unreadable(file);
  // The copy holds the source's picture: its size is the source's, as seen.
  return steps::WriteCopy(file.Run(), bytes, output, file.Size());
}

}  // namespace

imaging::Outcome ConvertPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                                imaging::Format target, bool allowOverwrite,
                                const steps::Encode::Saver& save) {
  if (!steps::PrepareOutput(run, output, allowOverwrite))
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (steps::SameFile(source, output)) return imaging::Outcome::Written();
  const imaging::PictureType* type = imaging::TypeOf(target);
  imaging::Source file = steps::OpenFor(run, source, type);
  if (!file.IsReadable()) return steps::Unreadable(file);
  const imaging::PictureType* named = render::SelectEncoder(source);
  if (type && named == type) {
    if (std::optional<imaging::Outcome> copied = CopyPicture(file, target, output)) return *copied;
  }
  steps::Encode encode(output, type);
  if (type && type->acceptsBitmapRetry && named && named->retriesThroughBitmap) encode.ThroughBitmap();
  if (save) encode.SetSaver(save);
  steps::Chain chain(std::make_unique<steps::Decode>(), std::move(encode));
  return steps::RunChain(run, std::move(file), chain);
}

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
