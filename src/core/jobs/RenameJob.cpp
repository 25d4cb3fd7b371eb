// The rename job (BtnRenameClick without the window): new names in place, nothing replaced.
#include "RenameJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>

#include "JobFrame.h"
#include "NameTemplate.h"
#include "formats/PictureTypes.h"
#include "io/AtomicFile.h"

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
  RenameJob(const SourceList& list, RenameValues& values) : list_(list), values_(values) {}

  JobTexts Texts() const override { return RenameTexts(); }
  OutputValues* Output() override { return nullptr; }

  Check OwnChecks(JobFrame& frame) override {
    if (values_.nameTemplate.isEmpty()) return Check::Passed;
    QString error;
    template_ = NameTemplate::Parse(values_.nameTemplate, &error);
    if (!template_) return frame.Refuse(error, MessageIcon::Information, RenameValues::Field::Template);
    return Check::Passed;
  }

  Check Begin(JobFrame&) override {
    // The list's own entries are numbered together; a walked folder's files when its first comes.
    if (template_ && template_->UsesNumber()) {
      QStringList paths;
      for (const ListItem& item : list_.items) {
        if (!(item.isFolder && list_.includeSubfolders)) paths.push_back(item.path);
      }
      Number(paths);
    }
    return Check::Passed;
  }

  FilePlan PlanFile(const FileTask& task, const imaging::RunContext&) override {
    const std::optional<QString> target = template_ ? TemplatePath(task.source) : TagPath(task);
    if (!target) return FilePlan::Decided(imaging::Outcome::Failed(imaging::Failure::BadName));
    // A name already taken fails the file; the plan tells so without acting (for a preview),
    // while the rename itself, which never replaces anything, decides for the run.
    const bool taken = QFileInfo::exists(*target) || QFileInfo(*target).isSymLink();
    const imaging::Outcome expected =
        taken ? imaging::Outcome::Failed(imaging::Failure::OutputExists) : imaging::Outcome::Written();
    return FilePlan::InPlace(*target, expected, [this, source = task.source, target = *target] {
      // An interrupted earlier rename may have left a placeholder of its own in this folder (see
      // RenameInFolder), which the list may hold as a picture: it is removed before anything here
      // is renamed, and the item that named it fails as no picture. Nothing else may then take its
      // place in the list, not even a picture renamed into its name.
      const QFileInfo file(source);
      const QString folder = file.absolutePath();
      if (!swept_.contains(folder)) {
        swept_.insert(folder);
        QStringList removed;
        imaging::RemoveStaleTemporaries(imaging::Folder::Open(folder), &removed);
        for (const QString& name : removed) cleared_.insert(QDir(folder).filePath(name));
      }
      if (cleared_.contains(QDir(folder).filePath(file.fileName())))
        return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
      const int error = imaging::RenameInFolder(source, target);
      if (error == 0) return imaging::Outcome::Written();
      if (error == EEXIST) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
      return imaging::Outcome::Failed(imaging::Failure::CannotWrite, error);
    });
  }

 private:
  std::optional<QString> TagPath(const FileTask& task) const {
    const QString tag = values_.numberMode ? QString::number(task.number) : RandomChars();
    return RenamedPath(task.source, values_.prefix, tag);
  }

  std::optional<QString> TemplatePath(const QString& source) {
    const QFileInfo file(source);
    const qint64 number = template_->UsesNumber() ? values_.start + Position(source) : values_.start;
    return template_->PathIn(file.absolutePath(), FieldsOf(*template_, source, number),
                             imaging::FileExtension(file.fileName()));
  }

  // The file's place in the order among the files of its folder that the job takes.
  qint64 Position(const QString& source) {
    const QString key = QDir::cleanPath(source);
    if (const auto it = positions_.constFind(key); it != positions_.constEnd()) return *it;
    const QString folder = QFileInfo(key).absolutePath();
    if (!numbered_.contains(folder)) {
      numbered_.insert(folder);
      QStringList paths;
      const QFileInfoList entries =
          QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QFileInfo& entry : entries) {
        if (!entry.isDir() && list_.types.Passes(entry.fileName())) paths.push_back(entry.filePath());
      }
      Number(paths);
    }
    return positions_.value(key, 0);
  }

  void Number(QStringList paths) {
    SortForNaming(paths, values_.order);
    for (qsizetype i = 0; i < paths.size(); ++i) positions_.insert(QDir::cleanPath(paths[i]), i);
  }

  const SourceList& list_;
  RenameValues& values_;
  std::optional<NameTemplate> template_;
  QHash<QString, qint64> positions_;  // a templated renaming's places in the order
  QSet<QString> numbered_;            // walked folders whose files have their places
  QSet<QString> swept_;               // folders cleared of what interrupted runs left
  QSet<QString> cleared_;             // the paths of what was cleared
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
  RenameJob job(list, values);
  return JobFrame(list, ui, options).Run(job);
}

}  // namespace vorlanta::jobs
