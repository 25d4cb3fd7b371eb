#include "io/MemoryOutput.h"

namespace vorlanta::imaging {
namespace {
thread_local MemoryOutput* current = nullptr;
}

MemoryOutput::MemoryOutput() : outer_(current) { current = this; }

MemoryOutput::~MemoryOutput() { current = outer_; }

MemoryOutput* MemoryOutput::Current() { return current; }

void MemoryOutput::Take(const QString& path, QByteArray bytes) {
  path_ = path;
  bytes_ = std::move(bytes);
}

}  // namespace vorlanta::imaging
