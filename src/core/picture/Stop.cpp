#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

thread_local StopScope* current = nullptr;

}  // namespace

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

}  // namespace vorlanta::imaging
