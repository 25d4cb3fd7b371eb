// The run's context: what a render call needs to know about the run it belongs to. The job frame
// makes one for each call and hands it down to the source, the decodes, the steps and the save; no
// part of the engine looks anything of a run up on its own.
#pragma once

#include <memory>

#include "io/Sink.h"
#include "picture/EncoderOptions.h"
#include "picture/MemoryBudget.h"
#include "picture/Photo.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

struct RunContext {
  // A context of its own: the default choices, a budget of its own, saves to the files that their
  // paths name, never stopped.
  RunContext() : budget(std::make_shared<MemoryBudget>()) {}
  // The same with the person's choices of a run.
  explicit RunContext(const PhotoPolicy& policy) : RunContext() { SetPolicy(policy); }

  // The photo choices and, from them, the encoders' options.
  void SetPolicy(const PhotoPolicy& policy) {
    photo = policy;
    encoder.jpegQuality = policy.jpegQuality;
    encoder.quality = policy.quality;
    encoder.lossless = policy.lossless;
    encoder.maxBytes = policy.maxBytes;
    encoder.depth = policy.depth;
  }

  PhotoPolicy photo;       // orientation, metadata, GPS, copies
  EncoderOptions encoder;  // the JPEG quality and the other encoders' options
  // What the pictures in hand may take together; shared by the copies of one run's context, so
  // that calls side by side stay within it. Never null.
  std::shared_ptr<MemoryBudget> budget;
  // Where the bytes of the saves go: files (only into the held output folder, during a job), or
  // the preview's memory.
  Sink output;
  // Asked between rows and stages; copies share its answer. Never asks by default.
  Stop stop;

  MemoryBudget& Budget() const { return *budget; }
  // Bytes held from the run's budget while the result lives (see MemoryReservation).
  MemoryReservation Reserve(qint64 bytes) const { return MemoryReservation(*budget, stop, bytes); }
};

}  // namespace vorlanta::imaging
