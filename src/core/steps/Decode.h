// The read of the whole picture at its own size: as rows where the decoder gives them and the
// chain takes them, else decoded whole.
#pragma once

#include "Step.h"

namespace vorlanta::steps {

class Decode : public Read {
 public:
  QSize Makes(const imaging::Source& source) const override { return source.Size(); }
  bool GivesRows(const imaging::Source& source) const override { return source.ReadsInRows(); }
  Hold Holds(const imaging::Source& source, bool rows) const override;
  // Rows that the decoder gives none of after all (a profile to apply to the whole picture, found
  // once the file is read) are decoded whole instead.
  Flow Run(const imaging::Source& source, bool rows) const override;
};

}  // namespace vorlanta::steps
