#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "jobs/CpuShare.h"

namespace vorlanta::jobs {
namespace {

void Write(const QString& path, const QByteArray& text) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text);
}

TEST(CpuShare, QuotaRoundsUp) {
  const struct {
    qint64 quota, period;
    std::optional<int> cpus;
  } cases[] = {
      {150000, 100000, 2}, {100000, 100000, 1},        {50000, 100000, 1},        {400000, 100000, 4},
      {100001, 100000, 2}, {-1, 100000, std::nullopt}, {0, 100000, std::nullopt}, {100000, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotaCpus(c.quota, c.period), c.cpus) << c.quota << "/" << c.period;
}

// A process's hierarchies as the kernel describes them, laid out in a folder of the test's own.
class CgroupFiles : public ::testing::Test {
 protected:
  QString Root() const { return dir_.path(); }
  QString MountInfo() const { return dir_.filePath("mountinfo"); }
  QString Cgroups() const { return dir_.filePath("cgroup"); }
  // One mountinfo line: a cgroup hierarchy mounted at point (below the folder), showing root.
  QByteArray Line(const char* point, const char* root, const char* type, const char* options) const {
    return QByteArray("30 25 0:26 ") + root + ' ' +
           QFile::encodeName(dir_.filePath(point)).replace(' ', "\\040") + " rw,nosuid shared:4 - " + type +
           ' ' + type + ' ' + options + '\n';
  }
  std::optional<int> Limit() const { return CgroupCpuLimit(MountInfo(), Cgroups()); }
  QTemporaryDir dir_{QDir::tempPath() + "/cpu share XXXXXX"};  // a space, escaped in mountinfo
};

// cgroup v2: the smallest cpu.max from the process's cgroup up to the mount point.
TEST_F(CgroupFiles, V2TakesTheSmallestQuotaOnTheWayUp) {
  Write(MountInfo(), "22 1 8:1 / / rw - ext4 /dev/vda rw\n" + Line("cg", "/", "cgroup2", "rw,nsdelegate"));
  Write(Cgroups(), "0::/kubepods/pod1/ctr\n");
  Write(Root() + "/cg/cpu.max", "max 100000\n");
  Write(Root() + "/cg/kubepods/pod1/cpu.max", "250000 100000\n");
  Write(Root() + "/cg/kubepods/pod1/ctr/cpu.max", "max 100000\n");
  EXPECT_EQ(Limit(), 3);
  Write(Root() + "/cg/kubepods/pod1/ctr/cpu.max", "150000 100000\n");
  EXPECT_EQ(Limit(), 2);
  Write(Root() + "/cg/kubepods/pod1/cpu.max", "max 100000\n");
  Write(Root() + "/cg/kubepods/pod1/ctr/cpu.max", "max 100000\n");
  EXPECT_EQ(Limit(), std::nullopt);
}

// A container sees its own cgroup as the mount's root ("0::/" in its own namespace, or the host's
// path with the mount showing that path): the quota is read at the mount point.
TEST_F(CgroupFiles, AContainersOwnCgroupIsTheMountPoint) {
  Write(MountInfo(), Line("sys/fs/cgroup", "/kubepods/pod1/ctr", "cgroup2", "rw"));
  Write(Root() + "/sys/fs/cgroup/cpu.max", "50000 100000\n");
  for (const char* own : {"0::/kubepods/pod1/ctr\n", "0::/\n", "0::/elsewhere\n"}) {
    Write(Cgroups(), own);
    EXPECT_EQ(Limit(), 1) << own;
  }
}

// cgroup v1: the hierarchy that holds the cpu controller, its cfs quota and period; a hybrid
// system's v2 mount without cpu.max changes nothing.
TEST_F(CgroupFiles, V1ReadsTheCfsQuotaOfTheCpuHierarchy) {
  Write(MountInfo(), Line("memory", "/", "cgroup", "rw,memory") +
                         Line("cpu,cpuacct", "/", "cgroup", "rw,cpu,cpuacct") +
                         Line("unified", "/", "cgroup2", "rw"));
  Write(Cgroups(), "5:memory:/slurm/job7\n4:cpu,cpuacct:/slurm/job7\n0::/slurm/job7\n");
  Write(Root() + "/memory/slurm/job7/cpu.cfs_quota_us", "100000\n");  // not the cpu hierarchy
  Write(Root() + "/memory/slurm/job7/cpu.cfs_period_us", "100000\n");
  Write(Root() + "/cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
  Write(Root() + "/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  Write(Root() + "/cpu,cpuacct/slurm/job7/cpu.cfs_quota_us", "-1\n");
  Write(Root() + "/cpu,cpuacct/slurm/job7/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(Limit(), std::nullopt);
  Write(Root() + "/cpu,cpuacct/slurm/job7/cpu.cfs_quota_us", "350000\n");
  EXPECT_EQ(Limit(), 4);
  Write(Root() + "/cpu,cpuacct/slurm/cpu.cfs_quota_us", "120000\n");
  Write(Root() + "/cpu,cpuacct/slurm/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(Limit(), 2);
}

TEST_F(CgroupFiles, NothingReadableIsNoLimit) {
  EXPECT_EQ(Limit(), std::nullopt);  // no files at all
  Write(MountInfo(), Line("cg", "/", "cgroup2", "rw"));
  Write(Cgroups(), "0::/a\n");
  Write(Root() + "/cg/a/cpu.max", "garbage\n");
  EXPECT_EQ(Limit(), std::nullopt);
}

// The default follows the CPU affinity: a thread limited to two processors gets two threads (or
// fewer, where this machine's quota allows fewer).
TEST(CpuShare, DefaultFollowsTheAffinity) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "needs three processors";
  int seen = 0;
  std::thread limited([&] {
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, added = 0; cpu < CPU_SETSIZE && added < 2; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &two);
        ++added;
      }
    }
    if (sched_setaffinity(0, sizeof two, &two) == 0) seen = DefaultThreadCount();
  });
  limited.join();
  ASSERT_NE(seen, 0) << "sched_setaffinity refused";
  EXPECT_EQ(seen, std::min(2, CgroupCpuLimit().value_or(2)));
}

// Under a real quota: a cgroup made here with 1.5 processors' quota, a child process moved into it.
// Needs root and a writable cpu hierarchy; skipped elsewhere.
TEST(CpuShare, DefaultFollowsARealCgroupQuota) {
  QString made;
  bool v2 = false;
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  if (!mounts.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no mountinfo";
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (dash < 6 || dash + 3 >= fields.size() || fields[3] != "/") continue;
    const bool isV2 = fields[dash + 1] == "cgroup2";
    if (!isV2 && !(fields[dash + 1] == "cgroup" && fields[dash + 3].split(',').contains("cpu"))) continue;
    const QString folder = QString::fromUtf8(fields[4]) + QStringLiteral("/vorlanta-test-%1").arg(getpid());
    if (!QDir().mkdir(folder)) continue;
    QFile quota(folder + (isV2 ? "/cpu.max" : "/cpu.cfs_quota_us"));
    if (quota.open(QIODevice::WriteOnly) && quota.write(isV2 ? "150000 100000" : "150000") > 0 &&
        quota.flush()) {
      made = folder;
      v2 = isV2;
      break;
    }
    quota.close();
    QDir().rmdir(folder);
  }
  if (made.isEmpty()) GTEST_SKIP() << "no writable cgroup with the cpu controller here";
  if (!v2) {  // the period of a new v1 cgroup is its parent's: set it
    QFile period(made + "/cpu.cfs_period_us");
    ASSERT_TRUE(period.open(QIODevice::WriteOnly) && period.write("100000") > 0);
  }
  const pid_t child = fork();
  if (child == 0) {
    QFile procs(made + "/cgroup.procs");
    if (!procs.open(QIODevice::WriteOnly) || procs.write(QByteArray::number(getpid())) <= 0 || !procs.flush())
      _exit(100);
    _exit(DefaultThreadCount());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  QDir().rmdir(made);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "could not move the child into " << made.toStdString();
  EXPECT_EQ(WEXITSTATUS(status), std::min(2, QThread::idealThreadCount()));
}

}  // namespace
}  // namespace vorlanta::jobs
