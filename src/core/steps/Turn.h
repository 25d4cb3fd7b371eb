// The turn steps: the picture rotated by quarters or mirrored. A mirror left to right works on
// rows as they come; the others need the whole picture.
#pragma once

#include "Step.h"

namespace vorlanta::steps {

class Turn : public Step {
 public:
  // Clockwise by 90, 180 or 270 degrees; none for any other angle.
  static std::unique_ptr<Turn> Rotate(int degrees);
  // Mirrored left to right (horizontal) or top to bottom.
  static std::unique_ptr<Turn> Flip(bool horizontal);

  bool TakesRows(QSize in) const override;
  QSize Makes(QSize in) const override;
  Hold Holds(QSize in, bool rows) const override;
  std::optional<imaging::Outcome> Run(Flow& flow) const override;
  // The EXIF orientation that does the same turn (2 to 8).
  int Orientation() const { return orientation_; }

 private:
  explicit Turn(int orientation) : orientation_(orientation) {}
  int orientation_;
};

}  // namespace vorlanta::steps
