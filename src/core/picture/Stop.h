// A stop asked for while pictures are worked on. The decoders, the resampler and the encoders ask
// between rows (or between a library's stages) and give up, so that the pictures in hand are
// abandoned within moments instead of finished: a save whose encoder gave up writes nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace vorlanta::imaging {

// A stop that a run hands to its parts. Copies share one answer: once one of them is asked and the
// check says yes, every copy says yes from then on, so the parts after the one that gave up give
// up as well.
class Stop {
 public:
  Stop() = default;  // never asks
  // check may be called from any thread and must be cheap.
  explicit Stop(std::function<bool()> check);
  // Whether the work is to stop. Cheap enough to ask for every row.
  bool Asked() const;
  // Whether Asked said yes: some part of the work gave up for the stop.
  bool GaveUp() const { return state_ && state_->gaveUp.load(std::memory_order_relaxed); }

 private:
  struct State {
    std::function<bool()> check;
    std::atomic<bool> gaveUp{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace vorlanta::imaging
