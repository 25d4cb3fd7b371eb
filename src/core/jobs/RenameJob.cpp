// The rename job (BtnRenameClick without the window): new names in place, nothing replaced.
#include "RenameJob.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "JobFrame.h"
#include "imaging/PictureTypes.h"

namespace vorlanta::jobs {
namespace {

JobTexts RenameTexts() {
  JobTexts texts;
  texts.noItems = QCoreApplication::translate("RenameJob", "没有需要重命名的文件！");
  texts.success = QCoreApplication::translate("RenameJob", "重命名成功！");
  texts.failure = QCoreApplication::translate("RenameJob", "重命名失败！");
  return texts;
}

class RenameJob : public JobDefinition {
 public:
  explicit RenameJob(RenameValues& values) : values_(values) {}

  JobTexts Texts() const override { return RenameTexts(); }
  OutputValues* Output() override { return nullptr; }

  // Renaming is done at once, in list order: a later name may depend on an earlier one.
  std::optional<QString> PlannedPath(const FileTask& task) override {
    const QString tag = values_.numberMode ? QString::number(task.number) : RandomChars();
    return RenamedPath(task.source, values_.prefix, tag);
  }

  FilePlan PlanFile(const FileTask& task) override {
    const std::optional<QString> target = PlannedPath(task);
    if (!target) return FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::BadName));
    // QFile::rename never replaces an existing file or folder.
    if (QFileInfo::exists(*target) || QFileInfo(*target).isSymLink())
      return FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::OutputExists));
    if (QFile::rename(task.source, *target)) return FilePlan::Decided(imaging::Outcome::Written());
    return FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno));
  }

 private:
  RenameValues& values_;
};

}  // namespace

QString RandomChars() {
  static const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
  QString tag;
  for (int i = 0; i < 3; ++i)
    tag += kAlphabet[int(QRandomGenerator::global()->bounded(quint32(kAlphabet.size())))];
  return tag;
}

std::optional<QString> RenamedPath(const QString& path, const QString& prefix, const QString& tag) {
  if (prefix.contains(QDir::separator()) || prefix.contains(QLatin1Char('/'))) return std::nullopt;
  const QFileInfo file(path);
  const QString name = prefix + tag + imaging::FileExtension(file.fileName());
  // A leading "." hides the file: the list and every later job would no longer see the picture.
  if (name.startsWith(QLatin1Char('.'))) return std::nullopt;
  return file.dir().filePath(name);
}

JobOutcome RunRenameJob(const SourceList& list, RenameValues& values, JobUi& ui, const RunOptions& options) {
  RenameJob job(values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
