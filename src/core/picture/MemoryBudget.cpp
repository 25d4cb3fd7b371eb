#include "picture/MemoryBudget.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace vorlanta::imaging {

MemoryBudget::MemoryBudget(qint64 capacity, qint64 shared)
    : capacity_(capacity > 0 ? capacity : kDefaultMemoryBudget), shared_(std::min(shared, capacity_)) {}

bool MemoryBudget::Acquire(qint64 bytes) {
  if (bytes > capacity_) return false;
  bytes = qMax<qint64>(bytes, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  const quint64 ticket = nextTicket_++;
  changed_.wait(lock, [&] { return serving_ == ticket && (held_ == 0 || held_ + bytes <= shared_); });
  held_ += bytes;
  ++serving_;
  lock.unlock();
  changed_.notify_all();  // the next in line may fit too
  return true;
}

void MemoryBudget::Release(qint64 bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= qMax<qint64>(bytes, 0);
  }
  // What a large call freed stays with its thread's heap (glibc keeps one an active thread), where
  // the next call on another thread cannot take it: each thread would keep its own largest picture
  // in the process, past the budget. It goes back to the system before another call starts.
  if (bytes >= kReturnedMemory) malloc_trim(0);
  changed_.notify_all();
}

MemoryReservation::MemoryReservation(MemoryBudget& budget, const Stop& stop, qint64 bytes) {
  if (stop.Asked() || !budget.Acquire(bytes)) return;
  // Memory that came free only because a stop abandoned the others starts no picture.
  if (stop.Asked()) {
    budget.Release(bytes);
    return;
  }
  budget_ = &budget;
  bytes_ = bytes;
}

MemoryReservation::~MemoryReservation() {
  if (budget_ != nullptr) budget_->Release(bytes_);
}

MemoryReservation::MemoryReservation(MemoryReservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

MemoryReservation& MemoryReservation::operator=(MemoryReservation&& other) noexcept {
  if (this != &other) {
    if (budget_ != nullptr) budget_->Release(bytes_);
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = other.bytes_;
  }
  return *this;
}

}  // namespace vorlanta::imaging
