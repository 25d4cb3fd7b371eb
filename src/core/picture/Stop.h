// A stop asked for while pictures are worked on. The decoders, the resampler and the encoders ask
// between rows (or between a library's stages) and give up, so that the pictures in hand are
// abandoned within moments instead of finished: a save whose encoder gave up writes nothing.
#pragma once

#include <functional>

namespace vorlanta::imaging {

// Whether the work on this thread is to stop (never, outside a StopScope). Cheap enough to ask for
// every row.
bool StopAsked();

// While one lives, StopAsked on its thread asks check (which may be called from any thread and
// must be cheap). Scopes nest; the innermost one answers.
class StopScope {
 public:
  explicit StopScope(std::function<bool()> check);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;
  // Whether StopAsked said yes within this scope: some part of the work gave up for the stop.
  bool GaveUp() const { return gaveUp_; }

 private:
  friend bool StopAsked();
  std::function<bool()> check_;
  bool gaveUp_ = false;
  StopScope* previous_;
};

}  // namespace vorlanta::imaging
