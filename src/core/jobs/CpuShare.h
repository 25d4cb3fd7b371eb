// How many processors this process may use: its CPU affinity, and the CPU quota of its control
// group, by which Kubernetes, systemd and Slurm enforce a CPU limit without touching the affinity.
#pragma once

#include <QString>
#include <optional>

namespace vorlanta::jobs {

// The processors a quota of quota microseconds per period allows, rounded up (1.5 CPUs give 2
// threads, which the quota then shares); nothing when unlimited (a negative quota) or unusable.
std::optional<int> QuotaCpus(qint64 quota, qint64 period);

// The smallest quota on the way from this process's control group up to its hierarchy's root, in
// cgroup v2 (cpu.max) or v1 (cpu.cfs_quota_us, cpu.cfs_period_us); nothing when none is set or the
// files cannot be read. The two files describe the process: /proc/self/mountinfo (where each
// hierarchy is mounted, and which of its cgroups the mount shows) and /proc/self/cgroup.
std::optional<int> CgroupCpuLimit(const QString& mountInfo = QStringLiteral("/proc/self/mountinfo"),
                                  const QString& cgroups = QStringLiteral("/proc/self/cgroup"));

// The default number of render threads: the processors of the calling thread's affinity, no more
// than the control group's quota allows, at least 1.
int DefaultThreadCount();

}  // namespace vorlanta::jobs
