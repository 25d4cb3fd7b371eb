// Runs the render calls of a job. The frame decides everything the person sees, in list order,
// and hands each render call here; results come back in the order the calls were submitted.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vorlanta::jobs {

class RenderExecutor {
 public:
  using Call = std::function<bool()>;
  using Done = std::function<void(bool succeeded)>;

  virtual ~RenderExecutor() = default;
  // touches: every path the call reads or writes; calls sharing a path never overlap.
  // done runs on the submitting thread, in submission order, inside Submit, Settle, Drain or Flush.
  virtual void Submit(const QStringList& touches, Call call, Done done) = 0;
  // Returns once no submitted call that touches path is unfinished, their done having run.
  virtual void Settle(const QString& path) = 0;
  // Returns once every submitted call has finished and its done has run.
  virtual void Drain() = 0;
  // Runs done for the calls finished so far, in order, without waiting.
  virtual void Flush() = 0;
};

// One call after the other on the calling thread.
std::unique_ptr<RenderExecutor> MakeSequentialExecutor();
// threads workers (0: one per core; 1: the sequential executor).
std::unique_ptr<RenderExecutor> MakeExecutor(int threads);

// The key under which two paths name the same file, for files that do not exist yet as well.
QString SameFileKey(const QString& path);

}  // namespace vorlanta::jobs
