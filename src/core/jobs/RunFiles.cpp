#include "RunFiles.h"

#include <sys/stat.h>

#include <QFile>

namespace vorlanta::jobs {
namespace {

using Id = RunFiles::Id;

Id IdOf(const QString& path, bool followLink) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  const int result = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
  if (result != 0) return {0, 0};
  return {quint64(info.st_dev), quint64(info.st_ino)};
}

constexpr Id kNothing{0, 0};

}  // namespace

Id RunFiles::At(const QString& path) { return IdOf(path, false); }

void RunFiles::AddSource(const QString& path) { Add(path, sources_); }

void RunFiles::AddInput(const QString& path) { Add(path, inputs_); }

void RunFiles::Add(const QString& path, QSet<Id>& to) {
  // A listed link protects the link and the picture it leads to.
  for (bool follow : {false, true}) {
    const Id id = IdOf(path, follow);
    if (id != kNothing) to.insert(id);
  }
}

imaging::Failure RunFiles::Refusal(const QString& source, const QString& output) const {
  // A save replaces what is at the output's name itself, a link included, not what it leads to.
  const Id there = At(output);
  if (there == kNothing) return imaging::Failure::None;
  if (written_.contains(there)) return imaging::Failure::WrittenByRun;
  if (inputs_.contains(there)) return imaging::Failure::IsSource;
  if (there == IdOf(source, false) || there == IdOf(source, true)) return imaging::Failure::None;
  if (sources_.contains(there)) return imaging::Failure::IsSource;
  return imaging::Failure::None;
}

void RunFiles::Wrote(const QString& output, Id before) {
  const Id after = At(output);
  if (after != kNothing && after != before) written_.insert(after);
}

}  // namespace vorlanta::jobs
