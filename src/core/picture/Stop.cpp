/*
 * Asks the caller's check until it first says yes, then answers from the flag that every copy of
 * the stop shares.
 */
#include "picture/Stop.h"

namespace vorlanta::imaging {

Stop::Stop(std::function<bool()> check) : state_(std::make_shared<State>()) {
  state_->check = std::move(check);
}

bool Stop::Asked() const {
  if (!state_) return false;
  if (state_->gaveUp.load(std::memory_order_relaxed)) return true;
  if (!state_->check || !state_->check()) return false;
  state_->gaveUp.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace vorlanta::imaging
