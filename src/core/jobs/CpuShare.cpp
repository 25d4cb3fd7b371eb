#include "CpuShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <vector>

namespace vorlanta::jobs {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();  // /proc files tell no size: read to the end
}

// mountinfo writes a space in a path as \040 (and a tab, newline, backslash likewise).
QString Unescaped(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += char(code);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return QString::fromUtf8(out);
}

enum class Version { V1, V2 };

struct Mount {
  Version version;
  QString root;   // the cgroup the mount shows at its mount point
  QString point;  // where it is mounted
};

// The cgroup hierarchies that can limit the CPU: cgroup2, and v1 mounts holding the cpu controller.
std::vector<Mount> CpuMounts(const QByteArray& mountInfo) {
  std::vector<Mount> mounts;
  for (const QByteArray& line : mountInfo.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (dash < 6 || dash + 3 > fields.size()) continue;
    const QByteArray& type = fields[dash + 1];
    if (type == "cgroup2") {
      mounts.push_back({Version::V2, Unescaped(fields[3]), Unescaped(fields[4])});
    } else if (type == "cgroup" && dash + 3 < fields.size() && fields[dash + 3].split(',').contains("cpu")) {
      mounts.push_back({Version::V1, Unescaped(fields[3]), Unescaped(fields[4])});
    }
  }
  return mounts;
}

// This process's cgroup in the hierarchy of the given version ("0::/path", "4:cpu,cpuacct:/path").
std::optional<QString> OwnCgroup(const QByteArray& cgroups, Version version) {
  for (const QByteArray& line : cgroups.split('\n')) {
    const qsizetype first = line.indexOf(':');
    const qsizetype second = line.indexOf(':', first + 1);
    if (first < 0 || second < 0) continue;
    const QByteArray controllers = line.mid(first + 1, second - first - 1);
    const bool match = version == Version::V2 ? line.left(first) == "0" && controllers.isEmpty()
                                              : controllers.split(',').contains("cpu");
    if (match) return QString::fromUtf8(line.mid(second + 1));
  }
  return std::nullopt;
}

qint64 Number(const QByteArray& text, bool& ok) { return text.trimmed().toLongLong(&ok); }

// The quota set on one cgroup's folder itself.
std::optional<int> FolderLimit(const QDir& folder, Version version) {
  bool okQuota = false, okPeriod = false;
  qint64 quota = 0, period = 0;
  if (version == Version::V2) {
    const QList<QByteArray> words =
        ReadAll(folder.filePath(QStringLiteral("cpu.max"))).simplified().split(' ');
    if (words.size() != 2 || words[0] == "max") return std::nullopt;
    quota = Number(words[0], okQuota);
    period = Number(words[1], okPeriod);
  } else {
    quota = Number(ReadAll(folder.filePath(QStringLiteral("cpu.cfs_quota_us"))), okQuota);
    period = Number(ReadAll(folder.filePath(QStringLiteral("cpu.cfs_period_us"))), okPeriod);
  }
  if (!okQuota || !okPeriod) return std::nullopt;
  return QuotaCpus(quota, period);
}

std::optional<int> Smaller(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

std::optional<int> QuotaCpus(qint64 quota, qint64 period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  return int(std::min<qint64>((quota + period - 1) / period, 1 << 20));
}

std::optional<int> CgroupCpuLimit(const QString& mountInfo, const QString& cgroups) {
  const QByteArray ownText = ReadAll(cgroups);
  std::optional<int> limit;
  for (const Mount& mount : CpuMounts(ReadAll(mountInfo))) {
    const std::optional<QString> own = OwnCgroup(ownText, mount.version);
    if (!own) continue;
    // Below the mount's own cgroup the path goes on from the mount point. A cgroup outside what the
    // mount shows (another namespace's view) leaves only the mount point's own quota to read.
    const QString root = mount.root == QLatin1String("/") ? QString() : mount.root;
    QString relative;
    if (own->startsWith(root + QLatin1Char('/')) || *own == root) relative = own->mid(root.size());
    const QString top = QDir::cleanPath(mount.point);
    QString folder = QDir::cleanPath(top + relative);
    if (folder != top && !folder.startsWith(top + QLatin1Char('/'))) folder = top;
    // A limit on any cgroup above holds for everything below it.
    for (;;) {
      limit = Smaller(limit, FolderLimit(QDir(folder), mount.version));
      if (folder == top) break;
      folder = QFileInfo(folder).path();
    }
  }
  return limit;
}

int DefaultThreadCount() {
  // Qt's count follows the calling thread's affinity (sched_getaffinity).
  int threads = QThread::idealThreadCount();
  if (const std::optional<int> quota = CgroupCpuLimit()) threads = std::min(threads, *quota);
  return std::max(threads, 1);
}

}  // namespace vorlanta::jobs
