#include "RenderExecutor.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "CpuShare.h"

namespace vorlanta::jobs {
namespace {

// A render call that throws (memory running out on a huge picture) fails its file, not the job.
bool RunGuarded(const RenderExecutor::Call& call) {
  try {
    return call();
  } catch (...) {
    return false;
  }
}

class SequentialExecutor : public RenderExecutor {
 public:
  // The frame asks for the stop between files, so what comes here is the picture in hand.
  void Submit(const QStringList&, qint64, Call call, Done done) override { done(RunGuarded(call)); }
  void Settle(const QString&) override {}
  void Drain() override {}
  void Flush() override {}
};

class PoolExecutor : public RenderExecutor {
 public:
  // The reorder window holds calls that wait for a worker or for their turn to report: they hold
  // no pictures, only the running ones do, so it may be wide enough that one slow picture at the
  // front does not leave the other workers idle.
  PoolExecutor(int threads, StopCheck stopped)
      : maxInFlight_(size_t(threads) * 4), stopped_(std::move(stopped)) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }

  ~PoolExecutor() override {
    Drain();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    workCv_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Submit(const QStringList& touches, qint64 cost, Call call, Done done) override {
    // A call decided after the stop came (its overwrite question was being answered) is the
    // picture in hand and runs; one that waited for room when the stop came does not.
    const bool inHand = Halted();
    QStringList keys;
    for (const QString& path : touches) {
      keys.push_back(KeyOf(path));
      SettleKey(keys.back());
    }
    WaitWhile([&] { return order_.size() >= maxInFlight_; });
    if (!inHand && Halted()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto task = std::make_shared<Task>(Task{keys, cost, std::move(call), std::move(done)});
      task->inHand = inHand;
      order_.push_back(task);
      queue_.push_back(task);
    }
    workCv_.notify_one();
    Flush();
  }

  void Settle(const QString& path) override { SettleKey(KeyOf(path)); }

  void Drain() override {
    WaitWhile([this] { return !order_.empty(); });
  }

  void Flush() override {
    std::unique_lock<std::mutex> lock(mutex_);
    FlushLocked(lock);
  }

 private:
  struct Task {
    QStringList keys;
    qint64 cost;
    Call call;
    Done done;
    bool inHand = false;
    bool started = false;
    bool finished = false;
    bool result = false;
  };

  // SameFileKey, with the canonical form of each existing folder looked up once: the frame asks
  // for several keys per file, and resolving a path costs a system call per folder in it.
  // Only the submitting thread calls it.
  QString KeyOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    auto known = canonicalFolders_.constFind(folder);
    if (known == canonicalFolders_.cend()) {
      const QString canonical = QFileInfo(folder).canonicalFilePath();
      if (canonical.isEmpty()) return SameFileKey(path);  // not there yet: not remembered
      known = canonicalFolders_.insert(folder, canonical);
    }
    return *known + QLatin1Char('/') + info.fileName();
  }

  void SettleKey(const QString& key) {
    std::shared_ptr<Task> last;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& task : order_) {
        if (task->keys.contains(key)) last = task;
      }
    }
    if (!last) return;
    // Results are handed on in order, so waiting for the last such call means waiting for
    // everything before it too.
    WaitWhile([&] {
      for (const auto& task : order_) {
        if (task == last) return true;
      }
      return false;
    });
  }

  bool Halted() const { return stopped_ && stopped_(); }

  // After a stop: every call not started goes, also one that comes before a started one in the
  // order (larger calls start first), so no picture starts after the stop but the one in hand.
  void DropWaitingLocked() {
    for (auto it = queue_.begin(); it != queue_.end();) {
      if ((*it)->inHand) {
        ++it;
        continue;
      }
      order_.erase(std::find(order_.begin(), order_.end(), *it));
      it = queue_.erase(it);
    }
  }

  // Runs the done of finished calls at the front; the lock is released around each done.
  void FlushLocked(std::unique_lock<std::mutex>& lock) {
    while (!order_.empty() && order_.front()->finished) {
      std::shared_ptr<Task> task = order_.front();
      order_.pop_front();
      lock.unlock();
      task->done(task->result);
      lock.lock();
    }
  }

  // Flushes and waits for finished calls as long as busy() holds (evaluated under the lock).
  template <typename Busy>
  void WaitWhile(Busy busy) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      FlushLocked(lock);
      if (!busy()) return;
      doneCv_.wait(lock);
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      while (!quit_ && queue_.empty()) workCv_.wait(lock);
      if (queue_.empty()) return;
      if (Halted() && !std::all_of(queue_.begin(), queue_.end(), [](const auto& t) { return t->inHand; })) {
        DropWaitingLocked();
        doneCv_.notify_all();  // the submitting thread may wait for room or for the end
        continue;
      }
      const auto next = Next();
      const std::shared_ptr<Task> task = *next;
      queue_.erase(next);
      task->started = true;
      lock.unlock();
      const bool result = RunGuarded(task->call);
      lock.lock();
      task->result = result;
      task->finished = true;
      // Only the submitting thread waits for results.
      doneCv_.notify_one();
    }
  }

  // The largest waiting call starts first (the earliest of equals): with the large ones last, a
  // job of mixed photographs ended with a few workers busy and the rest idle. The calls that wait
  // depend on no running one (Submit settled them).
  std::deque<std::shared_ptr<Task>>::iterator Next() {
    return std::max_element(queue_.begin(), queue_.end(),
                            [](const auto& a, const auto& b) { return a->cost < b->cost; });
  }

  const size_t maxInFlight_;
  const StopCheck stopped_;
  QHash<QString, QString> canonicalFolders_;
  std::mutex mutex_;
  std::condition_variable workCv_;
  std::condition_variable doneCv_;
  std::deque<std::shared_ptr<Task>> order_;  // submitted, done not yet run
  std::deque<std::shared_ptr<Task>> queue_;  // waiting for a worker
  std::vector<std::thread> workers_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<RenderExecutor> MakeSequentialExecutor() { return std::make_unique<SequentialExecutor>(); }

std::unique_ptr<RenderExecutor> MakeExecutor(int threads, StopCheck stopped) {
  if (threads <= 0) threads = DefaultThreadCount();
  if (threads <= 1) return MakeSequentialExecutor();
  return std::make_unique<PoolExecutor>(threads, std::move(stopped));
}

qint64 RenderCost(const QString& source) { return QFileInfo(source).size(); }

QString SameFileKey(const QString& path) {
  const QFileInfo info(path);
  const QString parent = info.absolutePath();
  QString folder = QFileInfo(parent).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(parent);
  return folder + QLatin1Char('/') + info.fileName();
}

}  // namespace vorlanta::jobs
