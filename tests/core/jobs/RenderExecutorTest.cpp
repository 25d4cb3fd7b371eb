#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "jobs/RenderExecutor.h"
#include "picture/MemoryBudget.h"

namespace vorlanta::jobs {
namespace {

// Counts how many calls of one group run at the same moment.
struct Overlap {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
  void Enter() {
    const int n = ++now;
    int seen = most.load();
    while (n > seen && !most.compare_exchange_weak(seen, n)) {
    }
    QThread::usleep(2000);  // long enough for an overlap to show
  }
  void Leave() { --now; }
};

// A count that threads wait on: a latch when waited for 1 and added to once.
class Count {
 public:
  void Add() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++n_;
    }
    cv_.notify_all();
  }
  void WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return n_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int n_ = 0;
};

TEST(RenderExecutor, ResultsInOrderAndNoOverlapOnAPathOrBeyondTheMemoryBudget) {
  for (int threads : {1, 2, 8}) {
    const std::unique_ptr<RenderExecutor> executor = MakeExecutor(threads);
    imaging::MemoryBudget budget;
    std::vector<int> order;
    Overlap samePath;
    Overlap huge;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    for (int i = 0; i < 40; ++i) {
      const bool onSharedPath = i % 5 == 0;
      const bool isHuge = i % 7 == 0;
      QStringList touches{QStringLiteral("/tmp/in%1.png").arg(i)};
      if (onSharedPath) touches.push_back(QStringLiteral("/tmp/same.png"));
      executor->Submit(
          touches, isHuge ? 2 : 1,
          [&, i, onSharedPath, isHuge] {
            // A call holds its memory itself, from the budget of its run.
            const imaging::MemoryReservation held(budget, imaging::Stop(),
                                                  isHuge ? imaging::kDefaultMemoryBudget : 1000);
            EXPECT_TRUE(held.Held());
            const int n = ++running;
            int seen = mostRunning.load();
            while (n > seen && !mostRunning.compare_exchange_weak(seen, n)) {
            }
            if (onSharedPath) samePath.Enter();
            if (isHuge) huge.Enter();
            QThread::usleep((i * 7919) % 3000);
            if (isHuge) huge.Leave();
            if (onSharedPath) samePath.Leave();
            --running;
            return i % 2 == 0;
          },
          [&, i](bool succeeded) {
            EXPECT_EQ(succeeded, i % 2 == 0);
            order.push_back(i);
          });
    }
    executor->Drain();
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(order[size_t(i)], i) << "threads " << threads;
    EXPECT_EQ(samePath.most.load(), 1) << "threads " << threads;
    EXPECT_EQ(huge.most.load(), 1) << "threads " << threads;
    EXPECT_LE(mostRunning.load(), std::max(threads, 1));
  }
}

TEST(RenderExecutor, SettleWaitsForTheCallsOnAPath) {
  const std::unique_ptr<RenderExecutor> executor = MakeExecutor(4);
  std::atomic<bool> written{false};
  bool reported = false;
  executor->Submit(
      {QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/out/a.png")}, 0,
      [&] {
        QThread::usleep(20000);
        written = true;
        return true;
      },
      [&](bool) { reported = true; });
  executor->Settle(QStringLiteral("/tmp/out/./a.png"));  // the same file, spelt otherwise
  EXPECT_TRUE(written);
  EXPECT_TRUE(reported);
}

TEST(RenderExecutor, NoCallStartsAfterTheStop) {
  // A stopped job: both workers in their first call, the rest waiting, then the stop. Eight calls
  // fill the reorder window of two workers without blocking Submit.
  std::atomic<bool> stop{false};
  const std::unique_ptr<RenderExecutor> executor = MakeExecutor(2, [&] { return stop.load(); });
  constexpr int kCalls = 8;
  std::atomic<bool> ran[kCalls + 1] = {};
  Count started, open;
  std::vector<int> reported;
  auto submit = [&](int i) {
    executor->Submit(
        {}, 0,
        [&, i] {
          ran[i] = true;
          started.Add();
          open.WaitFor(1);
          return true;
        },
        [&, i](bool) { reported.push_back(i); });
  };
  for (int i = 0; i < kCalls; ++i) submit(i);
  started.WaitFor(2);
  stop = true;
  open.Add();
  executor->Drain();
  EXPECT_EQ(reported, (std::vector<int>{0, 1}));
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(ran[i].load(), i < 2) << i;
  // Decided after the stop came (say, an overwrite question answered meanwhile): in hand, it runs.
  submit(kCalls);
  executor->Drain();
  EXPECT_EQ(reported, (std::vector<int>{0, 1, kCalls}));
}

// Two workers held by calls that wait for their release, then calls of the given memory queued
// behind them; a queued call waits in turn until hold[i] opens (all open unless closed first).
struct HeldPool {
  std::atomic<bool> stop{false};
  std::unique_ptr<RenderExecutor> executor = MakeExecutor(2, [this] { return stop.load(); });
  Count release[2];
  Count holding;
  Count hold[8];
  Count startedCount;
  std::mutex mutex;
  std::vector<int> started, reported;
  explicit HeldPool(const std::vector<qint64>& memories, const std::vector<int>& held = {}) {
    for (int i = 0; i < 8; ++i)
      if (std::find(held.begin(), held.end(), i) == held.end()) hold[i].Add();
    for (int w = 0; w < 2; ++w)
      executor->Submit(
          {}, 0,
          [this, w] {
            holding.Add();
            release[w].WaitFor(1);
            return true;
          },
          [](bool) {});
    holding.WaitFor(2);  // both workers hold their call
    for (int i = 0; i < int(memories.size()); ++i)
      executor->Submit(
          {}, memories[size_t(i)],
          [this, i] {
            {
              std::lock_guard<std::mutex> lock(mutex);
              started.push_back(i);
            }
            startedCount.Add();
            hold[i].WaitFor(1);
            return true;
          },
          [this, i](bool) { reported.push_back(i); });
  }
};

TEST(RenderExecutor, LargerCallsStartFirstAndResultsKeepTheirOrder) {
  HeldPool pool({10, 50, 20, 40, 30});
  pool.release[0].Add();  // one worker takes the queued calls one by one
  pool.startedCount.WaitFor(5);
  pool.release[1].Add();
  pool.executor->Drain();
  EXPECT_EQ(pool.started, (std::vector<int>{1, 3, 4, 2, 0}));
  EXPECT_EQ(pool.reported, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(RenderExecutor, AStopLeavesEarlierWaitingCallsUndoneToo) {
  HeldPool pool({10, 50, 20}, {1});
  pool.release[0].Add();  // one worker takes the largest, call 1, and stays in it
  pool.startedCount.WaitFor(1);
  pool.stop = true;  // call 0 comes before call 1 in the order, but has not started: it goes too
  pool.hold[1].Add();
  pool.release[1].Add();
  pool.executor->Drain();
  EXPECT_EQ(pool.started, (std::vector<int>{1}));
  EXPECT_EQ(pool.reported, (std::vector<int>{1}));
}

TEST(RenderExecutor, AThrowingCallFailsItsFileOnly) {
  const std::unique_ptr<RenderExecutor> executor = MakeExecutor(2);
  std::vector<bool> results;
  executor->Submit(
      {}, 0, []() -> bool { throw std::bad_alloc(); }, [&](bool ok) { results.push_back(ok); });
  executor->Submit(
      {}, 0, [] { return true; }, [&](bool ok) { results.push_back(ok); });
  executor->Drain();
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vorlanta::jobs
