#include "Decode.h"

namespace vorlanta::steps {

Hold Decode::Holds(const imaging::Source& source, bool rows) const {
  // The rows are decoded while the steps after them run; a whole decode's own buffers are gone
  // before they do.
  if (rows) return {source.RowsMemory(QSize()), source.RowsMemory(QSize()), 0};
  return {source.DecodeMemory(), 0, 0};
}

Flow Decode::Run(const imaging::Source& source, bool rows) const {
  Flow flow;
  if (rows) {
    imaging::PictureRows read = source.Rows(QSize());
    flow.rows = std::move(read.rows);
    if (flow.IsRows()) return flow;
  }
  flow.picture = source.Decode();
  return flow;
}

}  // namespace vorlanta::steps
