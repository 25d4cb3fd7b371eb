// A folder seen through a FUSE mount (bindfs), as network and FUSE file systems behave: renameat2
// with RENAME_NOREPLACE gives EINVAL there. Where FUSE cannot be had (no bindfs, no /dev/fuse, no
// right to mount) the mount is missing and Why says so.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace vorlanta::testing {

class FuseMount {
 public:
  FuseMount() {
    under_ = dir_.filePath(QStringLiteral("under"));
    mount_ = dir_.filePath(QStringLiteral("mount"));
    QDir().mkpath(under_);
    QDir().mkpath(mount_);
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
      why_ = QStringLiteral("bindfs is not installed (scripts/setup.sh installs it)");
      return;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
      why_ = QStringLiteral("no /dev/fuse on this machine");
      return;
    }
    QProcess bindfs;
    bindfs.start(QStringLiteral("bindfs"), {under_, mount_});
    if (!bindfs.waitForFinished(30000) || bindfs.exitCode() != 0) {
      why_ =
          QStringLiteral("bindfs could not mount: ") + QString::fromLocal8Bit(bindfs.readAllStandardError());
      return;
    }
    mounted_ = true;
  }
  ~FuseMount() {
    if (mounted_) QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mount_});
  }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool Mounted() const { return mounted_; }
  QString Why() const { return why_; }
  // The mounted folder, and the same folder as the kernel's own file system holds it.
  const QString& Path() const { return mount_; }
  const QString& Under() const { return under_; }

 private:
  QTemporaryDir dir_;
  QString under_, mount_, why_;
  bool mounted_ = false;
};

}  // namespace vorlanta::testing
