#include "picture/Rows.h"

#include <algorithm>
#include <cstring>

#include "picture/PixelFormat.h"

namespace vorlanta::imaging {

BandRows::BandRows(RowReader& in, int top, int bottom, Paint paint)
    : in_(in),
      top_(std::max(top, 0)),
      bottom_(std::min(bottom, in.Size().height())),
      paint_(std::move(paint)) {}

const uchar* BandRows::Row(int y) {
  if (y < top_ || y >= bottom_) return in_.Row(y);
  if (!painted_) {
    // The band is gathered once the first of its rows is asked for; the rows above it have passed.
    band_ = NewImage(QSize(in_.Size().width(), bottom_ - top_), in_.Format());
    if (band_.isNull()) return nullptr;
    const size_t bytes = size_t(band_.width()) * size_t(band_.depth() / 8);
    for (int i = top_; i < bottom_; ++i) {
      const uchar* line = in_.Row(i);
      if (!line) return nullptr;
      std::memcpy(band_.scanLine(i - top_), line, bytes);
    }
    paint_(band_, top_);
    painted_ = true;
  }
  return band_.constScanLine(y - top_);
}

}  // namespace vorlanta::imaging
