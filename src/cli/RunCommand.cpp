// vorlanta-batch run: every picture through the steps of a recipe file, in one pass.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "CommandLine.h"
#include "Commands.h"
#include "recipes/RecipeJob.h"

namespace vorlanta::cli {

namespace {

// Far past any recipe written by hand or by the window; a larger file is not read at all.
constexpr qint64 kMaxRecipeBytes = 1 << 20;

}  // namespace

int RunRecipeCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("run"),
      QCoreApplication::translate(
          "RunCommand",
          "按配方文件 RECIPE.json 处理每张图片：配方的各步骤一次完成，每张图片只解码一次、编码一次。"
          "输出文件名由配方的 name 模板决定。配方的格式见手册页。"),
      QStringLiteral("RECIPE.json"), Outputs::Named);
  // The recipe comes right after the job's name, before the options.
  QStringList rest = arguments;
  QString path;
  if (rest.size() > 2 && !rest[2].startsWith(QLatin1Char('-'))) path = rest.takeAt(2);
  if (const std::optional<int> code = command.Parse(rest)) return *code;
  if (path.isEmpty())
    return command.UsageError(
        QCoreApplication::translate("RunCommand", "须在 run 之后给出配方文件 RECIPE.json"));
  const QCommandLineParser& parser = command.Parser();

  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return command.UsageError(QCoreApplication::translate("RunCommand", "无法读取配方文件：%1").arg(path));
  const QByteArray json = file.read(kMaxRecipeBytes + 1);
  if (json.size() > kMaxRecipeBytes)
    return command.UsageError(QCoreApplication::translate("RunCommand", "配方文件过大（超过 %1 字节）：%2")
                                  .arg(kMaxRecipeBytes)
                                  .arg(path));
  QString error;
  std::optional<recipes::Recipe> recipe = recipes::ReadRecipe(json, &error);
  if (!recipe) return command.UsageError(path + QStringLiteral(": ") + error);
  recipes::ResolvePaths(*recipe, QFileInfo(path).absolutePath());
  // What the command line says outright wins over the recipe.
  if (parser.isSet(QStringLiteral("strip-metadata"))) recipe->keepMetadata = false;
  if (parser.isSet(QStringLiteral("strip-gps"))) recipe->stripGps = true;
  if (parser.isSet(QStringLiteral("quality"))) recipe->output.quality = command.Options().photo.jpegQuality;
  if (parser.isSet(QStringLiteral("lossless"))) recipe->output.lossless = true;

  recipes::RecipeValues values{*recipe, {}};
  command.FillOutput(values.output, recipes::RecipeValues::Field::OutputFolder);
  return command.Finish(recipes::RunRecipeJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
