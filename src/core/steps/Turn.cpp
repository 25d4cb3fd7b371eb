#include "Turn.h"

#include <algorithm>
#include <vector>

#include "picture/Orientation.h"

namespace vorlanta::steps {

namespace {

// The orientations (as EXIF numbers them) of the turns.
constexpr int kMirrored = 2;
constexpr int kHalf = 3;
constexpr int kUpsideDown = 4;
constexpr int kQuarter = 6;
constexpr int kThreeQuarters = 8;

// Each row of another reader mirrored left to right.
class MirroredRows : public imaging::RowReader {
 public:
  explicit MirroredRows(imaging::RowReader& from)
      : from_(from), row_(std::size_t(std::max(0, from.Size().width()))) {}
  QSize Size() const override { return from_.Size(); }
  QImage::Format Format() const override { return from_.Format(); }
  const uchar* Row(int y) override {
    const auto* in = reinterpret_cast<const quint32*>(from_.Row(y));
    if (!in) return nullptr;
    std::reverse_copy(in, in + row_.size(), row_.begin());
    return reinterpret_cast<const uchar*>(row_.data());
  }
  bool Finish() override { return from_.Finish(); }

 private:
  imaging::RowReader& from_;
  std::vector<quint32> row_;
};

}  // namespace

std::unique_ptr<Turn> Turn::Rotate(int degrees) {
  switch (degrees) {
    case 90:
      return std::unique_ptr<Turn>(new Turn(kQuarter));
    case 180:
      return std::unique_ptr<Turn>(new Turn(kHalf));
    case 270:
      return std::unique_ptr<Turn>(new Turn(kThreeQuarters));
    default:
      return nullptr;
  }
}

std::unique_ptr<Turn> Turn::Flip(bool horizontal) {
  return std::unique_ptr<Turn>(new Turn(horizontal ? kMirrored : kUpsideDown));
}

// Rows come in the 32-bit layouts, a pixel a word.
bool Turn::TakesRows(QSize /*in*/) const { return orientation_ == kMirrored; }

QSize Turn::Makes(QSize in) const { return imaging::SeenSize(in, orientation_); }

Hold Turn::Holds(QSize in, bool rows) const {
  if (rows)
    return {imaging::PixelMemory(QSize(in.width(), 1)), imaging::PixelMemory(QSize(in.width(), 1)), 0};
  // A mirror is done in place; a turn makes a copy beside the picture.
  return {imaging::SwapsSides(orientation_) ? imaging::PixelMemory(in) : 0, 0, 0};
}

std::optional<imaging::Outcome> Turn::Run(Flow& flow) const {
  if (flow.IsRows()) {
    flow.Over(std::make_unique<MirroredRows>(*flow.rows));
    return std::nullopt;
  }
  QImage turned = imaging::Oriented(std::move(flow.picture.Pixels()), orientation_);
  if (turned.isNull()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  flow = Flow::Whole(std::move(turned));
  return std::nullopt;
}

}  // namespace vorlanta::steps
