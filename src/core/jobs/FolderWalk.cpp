/*
 * Walks folder trees and hands each file that passes the type filter to a visitor, together with
 * the output folder that mirrors its place. Within a folder the files come first, in name order,
 * then the sub-folders. The output tree is left out, and the canonical paths in walked_ keep a
 * folder from being taken twice, also across several Walk calls. CountFiles runs the same walk
 * with a counting visitor and makes no folders.
 */
#include "FolderWalk.h"

#include <QDir>
#include <QFileInfoList>
#include <QStringList>

#include "NameOrder.h"
#include "OutputNaming.h"

namespace vorlanta::jobs {
namespace {

// Both paths must be canonical. The separator matters: /a/out2 starts with /a/out but is not below
// it.
bool IsSameOrBelow(const QString& canonical, const QString& root) {
  if (canonical == root) return true;
  return canonical.startsWith(WithSeparator(root));
}

}  // namespace

EntryKind ClassifyEntry(const QFileInfo& entry) {
  // isDir follows links, so a link to a folder is walked as one; whatever is no folder counts as a
  // file, a dangling link too.
  return entry.isDir() ? EntryKind::Folder : EntryKind::File;
}

FolderWalk::FolderWalk(const QString& sourceRoot, const QString& outputRoot, const TypeFilter& types)
    : sourceRoot_(WithSeparator(sourceRoot)),
      outputRoot_(outputRoot.isEmpty() ? QString() : WithSeparator(outputRoot)),
      types_(types),
      outputs_(outputRoot) {
  if (outputRoot_.isEmpty()) return;
  const QString output = QFileInfo(outputRoot_).canonicalFilePath();
  const QString source = QFileInfo(sourceRoot_).canonicalFilePath();
  // An output folder at or above the source root holds every source folder: leaving its tree out
  // would leave out everything, and the mirrored outputs land beside the source tree, not in it.
  if (!output.isEmpty() && (source.isEmpty() || !IsSameOrBelow(source, output))) canonicalOutput_ = output;
}

bool FolderWalk::IsInOutputTree(const QString& folder) const {
  if (canonicalOutput_.isEmpty()) return false;
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return !canonical.isEmpty() && IsSameOrBelow(canonical, canonicalOutput_);
}

QString FolderWalk::MirroredFolder(const QString& folder) const {
  if (outputRoot_.isEmpty()) return QString();
  // With /in/ mirrored to /out/, /in/a/b/ becomes /out/a/b/. A folder outside the source root is
  // its own output folder.
  if (!folder.startsWith(sourceRoot_)) return folder;
  return outputRoot_ + folder.mid(sourceRoot_.size());
}

void FolderWalk::Walk(const QString& folder, WalkVisitor& visitor) {
  // An explicit stack keeps deep trees off the call stack; popping from the back with the
  // sub-folders pushed in reverse gives the recursive order.
  QStringList pending{WithSeparator(folder)};
  while (!pending.isEmpty()) {
    const QString current = pending.takeLast();
    if (IsInOutputTree(current)) continue;
    const QString canonical = QFileInfo(current).canonicalFilePath();
    // The canonical path is empty for a folder that is gone by now. The set also ends the loop
    // that a link to a parent folder would make.
    if (canonical.isEmpty() || walked_.contains(canonical)) continue;
    walked_.insert(canonical);

    // One snapshot serves both passes: the sub-folders are known before any output is written.
    QFileInfoList entries = QDir(current).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    SortByName(entries);
    QStringList subFolders;
    const QString outputFolder = MirroredFolder(current);
    int number = 0;
    for (const QFileInfo& entry : entries) {
      const EntryKind kind = ClassifyEntry(entry);
      if (kind == EntryKind::Folder) subFolders.push_back(current + entry.fileName() + QDir::separator());
      if (kind != EntryKind::File || !types_.Passes(entry.fileName())) continue;
      if (visitor.Stopped()) return;
      // Folders are requested only once a file needs them, so one without matching files gets no
      // output folder. After a failure the file is still visited.
      if (!counting_ && makesFolders_ && !outputFolder.isEmpty() &&
          !outputs_.Get(outputFolder, true).IsValid()) {
        visitor.FolderNotCreated(outputFolder);
      }
      // The number restarts at 0 in each folder and skips files that the filter rejects.
      visitor.VisitFile(WalkedFile{current, entry.fileName(), outputFolder, number++});
    }
    for (auto it = subFolders.crbegin(); it != subFolders.crend(); ++it) pending.push_back(*it);
  }
}

qint64 FolderWalk::CountFiles(const QStringList& folders, const std::function<bool()>& stopped,
                              const std::function<bool(const QString& source)>& takes,
                              const std::function<void(const QString& source)>& found) const {
  class Counter : public WalkVisitor {
   public:
    Counter(const std::function<bool()>& stopped, const std::function<bool(const QString&)>& takes,
            const std::function<void(const QString&)>& found)
        : stopped_(stopped), takes_(takes), found_(found) {}
    // Once true, the answer is kept and stopped_ is not asked again. Unlike takes_ and found_,
    // stopped_ must not be empty.
    bool Stopped() override { return halted = halted || stopped_(); }
    void FolderNotCreated(const QString&) override {}
    void VisitFile(const WalkedFile& file) override {
      const QString path = file.folder + file.name;
      if (found_) found_(path);
      if (!takes_ || takes_(path)) ++files;
    }
    qint64 files = 0;
    bool halted = false;

   private:
    const std::function<bool()>& stopped_;
    const std::function<bool(const QString&)>& takes_;
    const std::function<void(const QString&)>& found_;
  };
  // The walk marks folders in a copy's walked_, so a later Walk on this object still visits them.
  FolderWalk counter(*this);
  counter.counting_ = true;
  Counter visitor(stopped, takes, found);
  for (const QString& folder : folders) {
    counter.Walk(folder, visitor);
    // -1 tells a stopped count from a finished one that found 0 files.
    if (visitor.halted) return -1;
  }
  return visitor.files;
}

}  // namespace vorlanta::jobs
