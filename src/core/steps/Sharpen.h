// The sharpen step: an unsharp mask. Each colour channel moves away from its blurred value by
// amount times their difference, where the difference is more than the threshold; alpha is kept.
#pragma once

#include "Step.h"
#include "picture/Stop.h"

namespace vorlanta::steps {

struct Unsharp {
  double amount = 0.5;  // 0.5 adds half the difference; 0 changes nothing
  double radius = 1.0;  // the blur's standard deviation in pixels
  int threshold = 0;    // 0 to 255: differences up to it are left alone (on 8 bits)
};

class Sharpen : public Step {
 public:
  // Values outside their range are brought into it: amount 0 to 10, radius 0.1 to 100 px,
  // threshold 0 to 255.
  static std::unique_ptr<Sharpen> Make(const Unsharp& values, imaging::Stop stop = imaging::Stop());
  Hold Holds(QSize in, bool rows) const override;
  std::optional<imaging::Outcome> Run(Flow& flow) const override;

 private:
  Sharpen(const Unsharp& values, imaging::Stop stop) : values_(values), stop_(std::move(stop)) {}
  Unsharp values_;
  imaging::Stop stop_;
};

// The unsharp mask on the image in place, in any of the working formats. False when stop was
// asked (the image then half done) or the memory for the blur could not be had.
bool UnsharpMask(QImage& image, const Unsharp& values, const imaging::Stop& stop = imaging::Stop());

}  // namespace vorlanta::steps
