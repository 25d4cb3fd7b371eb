// The memory that the pictures being worked on may take together. Each render call reserves what
// it will hold (the file's bytes, the decode at its route's scale, the pictures it makes) once,
// before it reads or allocates anything large, and waits until that fits beside the others.
#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

#include "picture/Stop.h"

namespace vorlanta::imaging {

// A few huge pictures on many cores must not exhaust the machine: the most that one call may hold.
constexpr qint64 kDefaultMemoryBudget = qint64(2) << 30;
// What calls side by side may hold together: with the program's own memory, a process stays
// under 1 GB. A call that needs more runs alone.
constexpr qint64 kSharedMemory = qint64(896) << 20;
// A call that held this much gives back to the system what it freed when it ends.
constexpr qint64 kReturnedMemory = qint64(64) << 20;

class MemoryBudget {
 public:
  explicit MemoryBudget(qint64 capacity = kDefaultMemoryBudget, qint64 shared = kSharedMemory);
  qint64 Capacity() const { return capacity_; }
  // Waits until bytes fit beside what is held (within the shared part of the capacity, or alone
  // within all of it), in the order the callers came, so that a large request is not overtaken
  // for ever by small ones. False at once when bytes exceed the whole capacity. A caller holding a
  // part must not ask again before releasing it: two such callers could wait for each other.
  bool Acquire(qint64 bytes);
  void Release(qint64 bytes);

 private:
  const qint64 capacity_;
  const qint64 shared_;
  qint64 held_ = 0;
  quint64 nextTicket_ = 0;
  quint64 serving_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Bytes held from a budget for as long as it lives.
class MemoryReservation {
 public:
  MemoryReservation() = default;
  // Waits for the bytes; not held when they can never fit, or when stop is asked before or while
  // it waits (memory that came free only because a stop abandoned the others starts no picture).
  MemoryReservation(MemoryBudget& budget, const Stop& stop, qint64 bytes);
  ~MemoryReservation();
  MemoryReservation(MemoryReservation&& other) noexcept;
  MemoryReservation& operator=(MemoryReservation&& other) noexcept;
  bool Held() const { return budget_ != nullptr; }

 private:
  MemoryBudget* budget_ = nullptr;
  qint64 bytes_ = 0;
};

}  // namespace vorlanta::imaging
