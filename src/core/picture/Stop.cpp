#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

thread_local StopScope* current = nullptr;

}  // namespace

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

StopScope::StopScope(std::function<bool()> check) : check_(std::move(check)), previous_(current) {
  current = this;
}

StopScope::~StopScope() { current = previous_; }

bool StopAsked() {
  StopScope* scope = current;
  if (scope == nullptr) return false;
  // Once asked, the answer stays: the parts after the one that gave up give up as well.
  if (!scope->gaveUp_ && scope->check_ && scope->check_()) scope->gaveUp_ = true;
  return scope->gaveUp_;
}

Stop ThreadStop() {
  return Stop([] { return StopAsked(); });
}

}  // namespace vorlanta::imaging
