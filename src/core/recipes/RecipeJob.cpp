/*
 * Puts the pictures of a list through a recipe's steps and writes the results under templated
 * names. RunRecipeJob folds the recipe's choices into the run options and gives JobFrame a
 * RecipeJob, whose PlanFile pairs a source with an output path and a closure over RenderRecipe.
 * That first offers the recipe to SpecifiedRender, which uses a stand-alone job where one matches;
 * otherwise Chained builds one chain of a read, the remaining steps and an encode. Quality,
 * metadata and colour choices travel as run options, so WithRecipeChoices has to come before any
 * render.
 */
#include "RecipeJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "jobs/ConvertJob.h"
#include "jobs/CropJob.h"
#include "jobs/JobFrame.h"
#include "jobs/NameTemplate.h"
#include "jobs/PercentJob.h"
#include "jobs/PixelJob.h"
#include "jobs/UiColor.h"
#include "jobs/WOrHJob.h"
#include "jobs/WatermarkJob.h"
#include "render/SelectEncoder.h"
#include "steps/Crop.h"
#include "steps/Decode.h"
#include "steps/Mark.h"
#include "steps/Output.h"
#include "steps/Resize.h"
#include "steps/Runner.h"
#include "steps/Sharpen.h"
#include "steps/Turn.h"

namespace vorlanta::recipes {
namespace {

QString kNoPicture() { return QCoreApplication::translate("RecipeJob", "找不到配方中的水印图片：%1"); }

template <typename Kind>
const Kind* Only(const Recipe& recipe) {
  return recipe.steps.size() == 1 ? std::get_if<Kind>(&recipe.steps.front()) : nullptr;
}

jobs::FontValues FontOf(const WatermarkStep& step) {
  jobs::FontValues font;
  font.family = step.family;
  font.pointSize = step.size;
  font.color = jobs::RgbToUiColor(step.color);
  font.bold = step.bold;
  font.italic = step.italic;
  font.underline = step.underline;
  font.strikeOut = step.strikeOut;
  return font;
}

// Scales alpha alone: opacity 40 puts 0.4 in the alpha diagonal, and the identity leaves red,
// green and blue as they are.
imaging::ColorMatrix OpacityMatrix(int opacity) {
  imaging::ColorMatrix matrix = imaging::ColorMatrix::Identity();
  matrix.m[3][3] = float(opacity) / 100.0f;
  return matrix;
}

// The fixed-size tab's mode that a box mode is, where it is one: the box filled whatever the
// picture's size.
std::optional<steps::PixelMode> PixelModeOf(const ResizeStep& step) {
  switch (step.mode) {
    case ResizeMode::Stretch:
      return steps::PixelMode::Strict;
    case ResizeMode::Cover:
      return steps::PixelMode::Crop;
    case ResizeMode::Pad:
      // Without enlarge, a picture smaller than the box must not be scaled up, which Fill would
      // do; no mode is given and the box resize takes it.
      if (step.enlarge) return steps::PixelMode::Fill;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The side a one-side resize sets, where it scales the picture as the width-or-height tab does:
// always when it may grow, else when the side is longer (a shorter one is left at its size).
std::optional<steps::Side> SideOf(const ResizeStep& step, QSize source) {
  if (step.mode != ResizeMode::Width && step.mode != ResizeMode::Height) return std::nullopt;
  const bool width = step.mode == ResizeMode::Width;
  // With edge 800 and no enlarge, a width of 801 gives Side::Width, while 800 or 640 gives
  // nothing. An empty size counts as short here too, so SpecifiedRender tests for it separately.
  if (!step.enlarge && (width ? source.width() : source.height()) <= step.edge) return std::nullopt;
  return width ? steps::Side::Width : steps::Side::Height;
}

steps::ResizeBox BoxOf(const ResizeStep& step) {
  // Indexed by the number of the ResizeMode value, so the order must follow that enum's, and a new
  // mode needs an entry here or the read goes past the end.
  static const steps::BoxMode modes[] = {
      steps::BoxMode::Fit,       steps::BoxMode::Cover,   steps::BoxMode::Pad,
      steps::BoxMode::Stretch,   steps::BoxMode::Percent, steps::BoxMode::LongEdge,
      steps::BoxMode::ShortEdge, steps::BoxMode::Width,   steps::BoxMode::Height};
  steps::ResizeBox box;
  box.mode = modes[int(step.mode)];
  box.box = step.box;
  box.edge = step.edge;
  box.widthPercent = step.widthPercent;
  box.heightPercent = step.heightPercent;
  box.enlarge = step.enlarge;
  box.color = step.color;
  box.fast = step.fast;
  return box;
}

// The type a source's name gives it, which a recipe of type "same" writes (Unknown: none, which
// has no encoder).
imaging::Format OwnFormat(const QString& source) {
  const imaging::PictureType* own = render::SelectEncoder(source);
  return own ? own->format : imaging::Format::Unknown;
}

// A recipe that a specified job does: that job's render. Nothing for any other.
std::optional<imaging::Outcome> SpecifiedRender(const imaging::RunContext& run, const Recipe& recipe,
                                                const QString& source, const QString& output, bool allow) {
  // Output options ask for an encoding: a byte copy of a picture of the output's type would leave
  // them unapplied (a byte limit unchecked).
  const RecipeOutput& out = recipe.output;
  const bool encodes = out.quality || out.lossless || out.maxBytes || out.depth;
  if (recipe.steps.empty()) {
    const imaging::Format target = out.type == imaging::Format::Unknown ? OwnFormat(source) : out.type;
    // With a.jpg and type "same" both formats are Jpeg: a set quality sends the picture to the
    // chain to be encoded, while with no options ConvertPicture can copy its bytes.
    if (encodes && target == OwnFormat(source)) return std::nullopt;
    return jobs::ConvertPicture(run, source, output, target, allow);
  }
  // The specified jobs write each picture in its own type.
  if (recipe.output.type != imaging::Format::Unknown) return std::nullopt;
  if (const ResizeStep* resize = Only<ResizeStep>(recipe)) {
    if (resize->mode == ResizeMode::Percent)
      return jobs::PercentThumbnail(run, source, output, resize->widthPercent, resize->heightPercent,
                                    jobs::PercentUsesFastRoutine(resize->fast, source), allow);
    if (const std::optional<steps::PixelMode> mode = PixelModeOf(*resize))
      return jobs::PixelThumbnail(run, *mode, jobs::PixelUsesFastRoutine(*mode, resize->fast, source), source,
                                  output, resize->box.width(), resize->box.height(), resize->color, allow);
    if (resize->mode == ResizeMode::Width || resize->mode == ResizeMode::Height) {
      const bool width = resize->mode == ResizeMode::Width;
      const QSize seen = imaging::Source::Open(source, run).Size();
      // An empty size is no proof of a small picture, so such a source goes on to WOrHThumbnail
      // instead of being copied.
      if (!SideOf(*resize, seen) && !seen.isEmpty()) {  // left at its size: copied as a conversion copies
        if (encodes) return std::nullopt;
        return jobs::ConvertPicture(run, source, output, OwnFormat(source), allow);
      }
      return jobs::WOrHThumbnail(
          run,
          jobs::WOrHUsesFastRoutine(width ? jobs::Direction::Width : jobs::Direction::Height, resize->fast,
                                    source),
          source, output, width ? steps::Side::Width : steps::Side::Height, resize->edge, allow, false);
    }
    return std::nullopt;
  }
  if (const CropStep* crop = Only<CropStep>(recipe))
    return jobs::CropPicture(run, source, output, crop->margins, allow);
  if (const WatermarkStep* mark = Only<WatermarkStep>(recipe)) {
    const bool bottomRight = mark->origin == Corner::BottomRight;
    const QPointF offset(mark->x, mark->y);
    if (mark->picture.isEmpty())
      return jobs::TextWatermark(run, source, output, mark->text, mark->minWidth, bottomRight, allow, offset,
                                 jobs::TextColor(jobs::RgbToUiColor(mark->color), mark->opacity),
                                 jobs::WatermarkFont(FontOf(*mark)));
    return jobs::PictureWatermark(run, source, output, mark->picture, mark->minWidth, bottomRight, allow,
                                  offset, OpacityMatrix(mark->opacity));
  }
  // Several steps come here, and so does a lone sharpen, rotate, flip or colour step.
  return std::nullopt;
}

// A crop after another step: the part of the whole picture that the margins leave.
class CropAfter : public steps::Step {
 public:
  explicit CropAfter(const steps::Margins& margins) : margins_(margins) {}
  // Uses the same CropRect call as Run, so the size announced is the size made: 100 by 80 with
  // margins left 10, top 5, right 20, bottom 15 gives 70 by 60. Margins that leave nothing
  // announce 0 by 0.
  QSize Makes(QSize in) const override {
    const std::optional<QRect> part = steps::CropRect(in, margins_);
    return part ? part->size() : QSize(0, 0);
  }
  // The input and its cropped copy exist together while Run copies, so both are counted.
  steps::Hold Holds(QSize in, bool /*rows*/) const override {
    return {imaging::PixelMemory(in) + imaging::PixelMemory(Makes(in)), 0, 0};
  }
  std::optional<imaging::Outcome> Run(steps::Flow& flow) const override {
    const std::optional<QRect> part = steps::CropRect(flow.picture.Size(), margins_);
    if (!part) return imaging::Outcome::Failed(imaging::Failure::TooSmall);
    flow = steps::Flow::Whole(flow.picture.Pixels().copy(*part));
    return std::nullopt;
  }

 private:
  steps::Margins margins_;
};

// The first step as the read of the source where it can be one (a resize reads at its size, a
// crop only what stays); else the whole picture is decoded and the first step runs on it.
std::unique_ptr<steps::Read> FirstRead(const RecipeStep& first, const imaging::Source& file,
                                       const QString& source, bool& taken) {
  // Tells Chained whether the read already does the first step, so that it is neither run twice
  // nor left out.
  taken = true;
  if (const ResizeStep* resize = std::get_if<ResizeStep>(&first)) {
    if (resize->mode == ResizeMode::Percent)
      return steps::Resize::Percent(resize->widthPercent, resize->heightPercent,
                                    jobs::PercentUsesFastRoutine(resize->fast, source));
    if (const std::optional<steps::PixelMode> mode = PixelModeOf(*resize))
      return steps::Resize::To(resize->box, *mode, jobs::PixelUsesFastRoutine(*mode, resize->fast, source),
                               resize->color);
    if (const std::optional<steps::Side> side = SideOf(*resize, file.Size())) {
      const jobs::Direction direction =
          *side == steps::Side::Width ? jobs::Direction::Width : jobs::Direction::Height;
      // WOrHSize has already turned the one side into a full size, so Strict fills it and no box
      // rule is needed.
      return steps::Resize::To(steps::WOrHSize(file.Size(), *side, resize->edge), steps::PixelMode::Strict,
                               jobs::WOrHUsesFastRoutine(direction, resize->fast, source));
    }
    // Left for the box rules: Pad without enlarge, say, or Width at edge 800 without enlarge on a
    // picture 640 wide, where SideOf gives nothing.
    return steps::Resize::Box(BoxOf(*resize));
  }
  if (const CropStep* crop = std::get_if<CropStep>(&first))
    return std::make_unique<steps::Crop>(crop->margins);
  // Other first steps run on the whole picture, and a colour step counts as one: with colour then
  // crop, the crop runs as CropAfter on the full decode.
  taken = false;
  return std::make_unique<steps::Decode>();
}

// A step after the read; nothing with the outcome in failed when it cannot be made.
std::unique_ptr<steps::Step> StepAfter(const imaging::RunContext& run, const RecipeStep& step,
                                       imaging::Outcome& failed) {
  // Later resizes start from a picture in memory, so they all go through the box, even in modes
  // for which FirstRead has a reader of its own.
  if (const ResizeStep* resize = std::get_if<ResizeStep>(&step))
    return std::make_unique<steps::Rescale>(BoxOf(*resize));
  if (const CropStep* crop = std::get_if<CropStep>(&step)) return std::make_unique<CropAfter>(crop->margins);
  if (const WatermarkStep* mark = std::get_if<WatermarkStep>(&step)) {
    const steps::Placing placing{mark->minWidth, mark->origin == Corner::BottomRight,
                                 QPointF(mark->x, mark->y)};
    if (mark->picture.isEmpty())
      return std::make_unique<steps::TextMark>(
          placing, mark->text, jobs::TextColor(jobs::RgbToUiColor(mark->color), mark->opacity),
          jobs::WatermarkFont(FontOf(*mark)));
    imaging::Source picture = imaging::Source::Open(mark->picture, run);
    if (!picture.IsReadable()) {
      failed = steps::Unreadable(picture);
      return nullptr;
    }
    picture.DecodeFor(nullptr);  // drawn as a chosen colour is: its values in sRGB
    return std::make_unique<steps::PictureMark>(placing, std::move(picture), OpacityMatrix(mark->opacity));
  }
  if (const SharpenStep* sharpen = std::get_if<SharpenStep>(&step))
    return steps::Sharpen::Make(steps::Unsharp{sharpen->amount, sharpen->radius, sharpen->threshold},
                                run.stop);
  if (const RotateStep* rotate = std::get_if<RotateStep>(&step)) {
    // A turn that Rotate does not make comes back null and falls through to the UnsupportedType
    // failure below.
    if (std::unique_ptr<steps::Step> turn = steps::Turn::Rotate(rotate->degrees)) return turn;
  }
  if (const FlipStep* flip = std::get_if<FlipStep>(&step)) return steps::Turn::Flip(flip->horizontal);
  failed = imaging::Outcome::Failed(imaging::Failure::UnsupportedType);
  return nullptr;
}

// The output is settled first, so a refused overwrite is reported before the chain opens the
// source, and an unreadable source fails before any step is made.
imaging::Outcome Chained(const imaging::RunContext& run, const Recipe& recipe, const QString& source,
                         const QString& output, bool allow) {
  if (!steps::PrepareOutput(run, output, allow))
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  const imaging::PictureType* named = render::SelectEncoder(source);
  const imaging::PictureType* type =
      recipe.output.type == imaging::Format::Unknown ? named : imaging::TypeOf(recipe.output.type);
  imaging::Source file = steps::OpenFor(run, source, type);
  if (!file.IsReadable()) return steps::Unreadable(file);
  steps::Encode encode(output, type);
  // The retry through a bitmap needs both ends: a target type that accepts it and a source type
  // that calls for it. Either pointer may be null, for a name with no encoder. The retry has to be
  // set before encode is moved into the chain.
  if (type && type->acceptsBitmapRetry && named && named->retriesThroughBitmap) encode.ThroughBitmap();
  bool taken = false;
  // A recipe without steps can still come here, when output options rule out a byte copy; front()
  // is then not touched. FirstRead looks at the file's size, so file is moved away only in the
  // last line.
  steps::Chain chain(recipe.steps.empty() ? std::make_unique<steps::Decode>()
                                          : FirstRead(recipe.steps.front(), file, source, taken),
                     std::move(encode));
  // Crop then sharpen starts at 1, the crop being part of the read; sharpen then crop starts at 0,
  // after a full decode.
  for (size_t i = taken ? 1 : 0; i < recipe.steps.size(); ++i) {
    // The colours are the run's: its decodes give sRGB (WithRecipeChoices).
    if (std::holds_alternative<ColourStep>(recipe.steps[i])) continue;
    // A null step ends the render with what failed holds. It starts as Written, so StepAfter has
    // to set it before returning null, or the picture would be reported as done.
    imaging::Outcome failed = imaging::Outcome::Written();
    std::unique_ptr<steps::Step> step = StepAfter(run, recipe.steps[i], failed);
    if (!step) return failed;
    chain.Then(std::move(step));
  }
  return steps::RunChain(run, std::move(file), chain);
}

QStringList WatermarkPictures(const Recipe& recipe) {
  QStringList pictures;
  for (const RecipeStep& step : recipe.steps) {
    if (const WatermarkStep* mark = std::get_if<WatermarkStep>(&step))
      if (!mark->picture.isEmpty()) pictures << mark->picture;
  }
  return pictures;
}

// Keeps a reference to the caller's values, which must outlive the job. PlanFile relies on the
// places that Begin stored.
class RecipeJob : public jobs::JobDefinition {
 public:
  explicit RecipeJob(RecipeValues& values) : values_(values) {}

  jobs::JobTexts Texts() const override {
    return jobs::JobTexts::NewFiles(QCoreApplication::translate("RecipeJob", "没有需要处理的文件！"),
                                    QCoreApplication::translate("RecipeJob", "处理成功！"),
                                    QCoreApplication::translate("RecipeJob", "处理失败！"));
  }
  jobs::OutputValues* Output() override { return &values_.output; }
  jobs::FieldRef OutputField() const override { return RecipeValues::Field::OutputFolder; }

  jobs::Check OwnChecks(jobs::JobFrame& frame) override {
    for (const QString& picture : WatermarkPictures(values_.recipe)) {
      // A missing picture, or a folder under its name, stops the job with one message, where
      // StepAfter would fail file by file.
      if (!QFileInfo(picture).isFile())
        return frame.Refuse(kNoPicture().arg(picture), jobs::MessageIcon::Information, {});
    }
    return jobs::Check::Passed;
  }

  // {n} counts the list's pictures in the recipe's order; a walked folder's in its own.
  jobs::Check Begin(jobs::JobFrame& frame) override {
    const std::optional<jobs::NameTemplate> name = jobs::NameTemplate::Parse(values_.recipe.output.name);
    // Without a number in the template the sort is skipped and places_ stays empty. A name that
    // does not parse passes here; PlanFile then fails its file as BadName.
    if (name && name->UsesNumber()) {
      QStringList files;
      for (const jobs::ListItem& item : frame.List().items)
        if (!item.isFolder) files << item.path;
      jobs::SortForNaming(files, values_.recipe.output.sort);
      // insert replaces an earlier entry, so for the order a, a, b the path a gets 1 and b gets 2.
      for (int i = 0; i < files.size(); ++i) places_.insert(files[i], i);
    }
    return jobs::Check::Passed;
  }

  QStringList Inputs() const override { return WatermarkPictures(values_.recipe); }

  jobs::FilePlan PlanFile(const jobs::FileTask& task, const imaging::RunContext&) override {
    // A path in places_ takes its sorted place there; any other takes its task number. With start
    // 10, the third sorted file gets 12.
    const qint64 number = values_.recipe.output.start + places_.value(task.source, task.number);
    const std::optional<QString> output =
        RecipeOutputPath(values_.recipe, task.outputFolder, task.source, number);
    if (!output) return jobs::FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::BadName));
    // The closure captures local copies; naming values_ inside it would capture this instead and
    // read the recipe as it stands at render time.
    const Recipe recipe = values_.recipe;
    const QString source = task.source;
    const QString path = *output;
    return jobs::FilePlan::Render(source, path, [=](const imaging::RunContext& run, bool allow) {
      return RenderRecipe(run, recipe, source, path, allow);
    });
  }

 private:
  RecipeValues& values_;
  QHash<QString, int> places_;
};

}  // namespace

void ResolvePaths(Recipe& recipe, const QString& folder) {
  for (RecipeStep& step : recipe.steps) {
    // An empty path must stay empty, because it marks a text watermark: absoluteFilePath would
    // turn it into the folder, and the mark into a picture. An absolute path comes back unchanged,
    // so a second call does no harm.
    if (WatermarkStep* mark = std::get_if<WatermarkStep>(&step))
      if (!mark->picture.isEmpty()) mark->picture = QDir(folder).absoluteFilePath(mark->picture);
  }
}

std::optional<QString> RecipeOutputPath(const Recipe& recipe, const QString& folder, const QString& source,
                                        qint64 number) {
  const std::optional<jobs::NameTemplate> name = jobs::NameTemplate::Parse(recipe.output.name);
  if (!name) return std::nullopt;
  const imaging::PictureType* type = imaging::TypeOf(recipe.output.type);
  const QString extension = type ? QString(imaging::OutputExtension(*type)) : imaging::FileExtension(source);
  return name->PathIn(folder, jobs::FieldsOf(*name, source, number), extension);
}

// An outcome from SpecifiedRender is final, a failure too: the chain runs only when no job took
// the recipe, and nothing has been written by then.
imaging::Outcome RenderRecipe(const imaging::RunContext& run, const Recipe& recipe, const QString& source,
                              const QString& output, bool allowOverwrite) {
  if (std::optional<imaging::Outcome> specified =
          SpecifiedRender(run, recipe, source, output, allowOverwrite))
    return *specified;
  return Chained(run, recipe, source, output, allowOverwrite);
}

jobs::RunOptions WithRecipeChoices(const Recipe& recipe, jobs::RunOptions options) {
  if (recipe.keepMetadata) options.photo.keepMetadata = *recipe.keepMetadata;
  if (recipe.stripGps) options.photo.stripGps = *recipe.stripGps;
  if (recipe.output.quality) options.photo.jpegQuality = options.photo.quality = *recipe.output.quality;
  // A recipe can turn lossless on but not off; keepDates below works the same way.
  if (recipe.output.lossless) options.photo.lossless = true;
  if (recipe.output.maxBytes) options.photo.maxBytes = *recipe.output.maxBytes;
  if (recipe.output.depth) options.photo.depth = *recipe.output.depth;
  options.keepDates = options.keepDates || recipe.keepDates;
  for (const RecipeStep& step : recipe.steps) {
    // One setting for the whole run: it also holds for the steps before the colour step, and with
    // several colour steps the last wins.
    if (const ColourStep* colour = std::get_if<ColourStep>(&step)) options.photo.toSrgb = colour->toSrgb;
  }
  return options;
}

// The render functions above do not apply the recipe's quality or metadata choices themselves, so
// the merge has to happen before the frame starts.
jobs::JobOutcome RunRecipeJob(const jobs::SourceList& list, RecipeValues& values, jobs::JobUi& ui,
                              const jobs::RunOptions& options) {
  RecipeJob job(values);
  return jobs::JobFrame(list, ui, WithRecipeChoices(values.recipe, options)).Run(job);
}

}  // namespace vorlanta::recipes
