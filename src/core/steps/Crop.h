// The crop step: fixed margins cut off, reading from the source only the part that stays where its
// decoder can (a JPEG's region, as rows where the chain takes them).
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

#include "Step.h"

namespace vorlanta::steps {

struct Margins {
  qint32 left = 0;
  qint32 top = 0;
  qint32 right = 0;
  qint32 bottom = 0;
};

// The part of the picture that stays; none when nothing would be left.
std::optional<QRect> CropRect(QSize picture, const Margins& margins);

class Crop : public Read {
 public:
  explicit Crop(const Margins& margins) : margins_(margins) {}
  // Margins that cover the whole picture leave less than a pixel.
  QSize Makes(const imaging::Source& source) const override;
  bool GivesRows(const imaging::Source& source) const override;
  Hold Holds(const imaging::Source& source, bool rows) const override;
  // Decoded whole, the part goes into the picture that is saved: half the memory of a full decode
  // and a copy.
  Flow Run(const imaging::Source& source, bool rows) const override;

 private:
  Margins margins_;
};

}  // namespace vorlanta::steps
