// Runs the render calls of a job. The frame decides everything the person sees, in list order,
// and hands each render call here; results come back in the order the calls were submitted.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace vorlanta::jobs {

class RenderExecutor {
 public:
  using Call = std::function<bool()>;
  using Done = std::function<void(bool succeeded)>;

  virtual ~RenderExecutor() = default;
  // touches: every path the call reads or writes; calls sharing a path never overlap.
  // cost: about how large the call's work is (RenderCost); the largest waiting call starts first.
  // Calls hold their memory themselves, from the budget of the run's context they carry, so that
  // side by side they stay within it.
  // done runs on the submitting thread, in submission order, inside Submit, Settle, Drain or Flush.
  virtual void Submit(const QStringList& touches, qint64 cost, Call call, Done done) = 0;
  // Returns once no submitted call that touches path is unfinished, their done having run.
  virtual void Settle(const QString& path) = 0;
  // Returns once every submitted call has finished and its done has run.
  virtual void Drain() = 0;
  // Runs done for the calls finished so far, in order, without waiting.
  virtual void Flush() = 0;
};

// Asked before every call starts, from any thread. Once it holds, no further call starts: the calls
// running finish and report, and so does one submitted after the stop came (decided meanwhile:
// the picture in hand); the others never run and their done never runs.
using StopCheck = std::function<bool()>;

// One call after the other on the calling thread (the caller asks for the stop between calls).
std::unique_ptr<RenderExecutor> MakeSequentialExecutor();
// threads workers (0: DefaultThreadCount; 1: the sequential executor).
std::unique_ptr<RenderExecutor> MakeExecutor(int threads, StopCheck stopped = {});

// The cost of rendering from the picture file, for the order of the calls: its size. Looked up
// without opening the file (only the call opens it, once).
qint64 RenderCost(const QString& source);

// The key under which two paths name the same file, for files that do not exist yet as well.
QString SameFileKey(const QString& path);

}  // namespace vorlanta::jobs
