#include "JobHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

namespace vorlanta::testing {
namespace {

QString WithAffix(const QString& name, const QString& affix) {
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? name + affix : name.left(dot) + affix + name.mid(dot);
}

QString WithExtension(const QString& name, const char* extension) {
  const qsizetype dot = name.lastIndexOf('.');
  return (dot < 0 ? name : name.left(dot)) + QLatin1String(extension);
}

std::optional<QSize> Same(QSize s) { return s; }

// A small picture for the picture watermark, made once per process in a folder that goes with it.
QString WatermarkPicture() {
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString p = folder.filePath(QStringLiteral("mark.png"));
    QImage mark(6, 4, QImage::Format_ARGB32);
    mark.fill(qRgba(255, 0, 0, 128));
    mark.save(p);
    return p;
  }();
  return path;
}

template <typename Values>
jobs::JobOutcome WithOutput(Values values, const QString& folder,
                            jobs::JobOutcome (*run)(const jobs::SourceList&, Values&, jobs::JobUi&,
                                                    const jobs::RunOptions&),
                            const jobs::SourceList& list, jobs::JobUi& ui, const jobs::RunOptions& options) {
  values.output.folder = folder;
  return run(list, values, ui, options);
}

std::vector<JobCase> MakeJobs() {
  using namespace jobs;
  const QString thumbOk = QStringLiteral("创建缩略图成功！"), thumbFail = QStringLiteral("创建缩略图失败！");
  auto suffix = [](const char* affix) {
    return [affix](const QString& n) { return WithAffix(n, QLatin1String(affix)); };
  };
  std::vector<JobCase> jobsList;

  for (bool fast : {false, true}) {
    jobsList.push_back(
        {fast ? "PercentFast" : "PercentQuality", thumbOk, thumbFail,
         [fast](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
           PercentValues v;
           v.width = v.height = QStringLiteral("50");
           v.constraint = false;
           v.fast = fast;
           return WithOutput(v, out, &RunPercentJob, list, ui, options);
         },
         suffix("_s"),
         [](QSize s) -> std::optional<QSize> {
           const QSize half(int(qint64(s.width()) * 50 / 100), int(qint64(s.height()) * 50 / 100));
           if (half.isEmpty()) return std::nullopt;
           return half;
         }});
  }
  for (PixelMode mode : {PixelMode::Strict, PixelMode::Fill, PixelMode::Crop}) {
    static const char* names[] = {"PixelStrict", "PixelFill", "PixelCrop"};
    jobsList.push_back(
        {names[int(mode)], thumbOk, thumbFail,
         [mode](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
           PixelValues v;
           v.width = QStringLiteral("40");
           v.height = QStringLiteral("30");
           v.mode = mode;
           return WithOutput(v, out, &RunPixelJob, list, ui, options);
         },
         suffix("_s"), [](QSize) -> std::optional<QSize> { return QSize(40, 30); }});
  }
  jobsList.push_back({"WidthOrHeight", QStringLiteral("创建缩略图成功。"), QStringLiteral("没有创建缩略图。"),
                      [](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
                        WOrHValues v;
                        v.direction = Direction::Width;
                        v.width = QStringLiteral("32");
                        return WithOutput(v, out, &RunWOrHJob, list, ui, options);
                      },
                      suffix("_s"),
                      [](QSize s) -> std::optional<QSize> {
                        if (s.width() == 32) return s;
                        const int h = int(std::floor(double(qint64(s.height()) * 32) / s.width()));
                        if (h <= 0) return std::nullopt;
                        return QSize(32, h);
                      },
                      false,
                      [](const QString&, QSize header) -> std::optional<bool> {
                        if (header.width() == 32 || header.width() == 0) return header.width() == 32;
                        return std::nullopt;
                      }});
  static const char* extensions[] = {".jpg", ".bmp", ".gif", ".png", ".tif"};
  static const char* convertNames[] = {"ConvertJpg", "ConvertBmp", "ConvertGif", "ConvertPng", "ConvertTif"};
  static const QStringList copied[] = {{".jpg", ".jpeg"}, {".bmp"}, {".gif"}, {".png"}, {".tif", ".tiff"}};
  for (int target = 0; target < 5; ++target) {
    jobsList.push_back(
        {convertNames[target], QStringLiteral("类型转换成功！"), QStringLiteral("没有进行类型转换！"),
         [target](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
           ConvertValues v;
           v.target = imaging::ConversionTarget(target);
           return WithOutput(v, out, &RunConvertJob, list, ui, options);
         },
         [target](const QString& n) { return WithExtension(n, extensions[target]); }, &Same, false,
         [target](const QString& n, QSize) -> std::optional<bool> {
           const QString ext = n.mid(n.lastIndexOf('.')).toLower();
           if (n.contains('.') && copied[target].contains(ext)) return true;
           return std::nullopt;
         },
         true});
  }
  jobsList.push_back({"Crop", QStringLiteral("剪裁完成！"), QStringLiteral("剪裁失败！"),
                      [](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
                        CropValues v;
                        v.left = v.top = v.right = v.bottom = QStringLiteral("1");
                        return WithOutput(v, out, &RunCropJob, list, ui, options);
                      },
                      suffix("_c"),
                      [](QSize s) -> std::optional<QSize> {
                        if (s.width() <= 2 || s.height() <= 2) return std::nullopt;
                        return QSize(s.width() - 2, s.height() - 2);
                      }});
  for (bool text : {true, false}) {
    jobsList.push_back(
        {text ? "WatermarkText" : "WatermarkPicture", QStringLiteral("增加水印标签完成！"),
         QStringLiteral("增加水印标签失败！"),
         [text](const SourceList& list, const QString& out, JobUi& ui, const RunOptions& options) {
           WatermarkValues v;
           v.x = v.y = QStringLiteral("2");
           v.opacity = QStringLiteral("60");
           v.textMode = text;
           v.text = QStringLiteral("Vorlanta 水印");
           v.font.family = QStringLiteral("DejaVu Sans");
           v.picture = WatermarkPicture();
           return WithOutput(v, out, &RunWatermarkJob, list, ui, options);
         },
         suffix("_w"), &Same});
  }
  jobsList.push_back({"Rename", QStringLiteral("重命名成功！"), QStringLiteral("重命名失败！"),
                      [](const SourceList& list, const QString&, JobUi& ui, const RunOptions& options) {
                        RenameValues v;
                        v.prefix = QStringLiteral("pic");
                        return RunRenameJob(list, v, ui, options);
                      },
                      nullptr, &Same, true});
  return jobsList;
}

}  // namespace

const std::vector<JobCase>& AllJobs() {
  static const std::vector<JobCase> all = MakeJobs();
  return all;
}

const JobCase& JobNamed(const QString& name) {
  for (const JobCase& job : AllJobs())
    if (name == QLatin1String(job.name)) return job;
  std::abort();
}

std::optional<ParsedLine> ParseLine(const JobCase& job, const QString& line) {
  if (line.endsWith(job.success)) return ParsedLine{line.chopped(job.success.size()), true};
  if (line.endsWith(job.failure)) return ParsedLine{line.chopped(job.failure.size()), false};
  return std::nullopt;
}

jobs::SourceList ListWithSubfolders(const QString& folder) {
  return jobs::ReadSourceList(folder, jobs::TypeFilter(), true);
}

}  // namespace vorlanta::testing
