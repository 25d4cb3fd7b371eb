/*
 * Keeps the latest output only: Take replaces path and bytes together.
 */
#include "io/MemoryOutput.h"

namespace vorlanta::imaging {

void MemoryOutput::Take(const QString& path, QByteArray bytes) {
  path_ = path;
  bytes_ = std::move(bytes);
}

}  // namespace vorlanta::imaging
