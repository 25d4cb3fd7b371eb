/*
 * Draws a text or picture watermark, either straight onto a whole picture or onto a band of rows
 * as they run past. The base class works out position, band and memory from the box that a
 * subclass reports, and calls the subclass's Draw for the pixels. Both paths compute the same
 * point, so a mark lands in the same place either way. A picture mark needs Prepare before Run,
 * since Draw uses the picture decoded there.
 */
#include "Mark.h"

#include <algorithm>
#include <cmath>

#include "Encode.h"

namespace vorlanta::steps {

namespace {

// Draws onto a canvas the way a mark is drawn.
template <typename Draw>
void Paint(QImage& target, const imaging::Stop& stop, const Draw& draw) {
  imaging::Canvas painter(target, stop);
  painter.SetAntialias(true);
  painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
  draw(painter);
}

}  // namespace

// With bottomRight, a 200 by 50 mark at offset (10, 10) on a 1000 by 800 picture starts at (790,
// 740).
QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset) {
  if (!bottomRight) return offset;
  return QPointF(picture.width() - offset.x() - mark.width(), picture.height() - offset.y() - mark.height());
}

bool Mark::TooNarrow(QSize picture) const {
  // A negative minWidth turns the check off.
  return placing_.minWidth >= 0 && picture.width() < placing_.minWidth;
}

bool Mark::TakesRows(QSize in) const { return !TooNarrow(in); }

std::pair<int, int> Mark::Band(QSize picture) const {
  const QRectF box(WatermarkPoint(picture, Box(), placing_.bottomRight, placing_.offset), Box());
  // Glyphs may reach beyond the font's box, and antialiasing beyond the glyphs: a box's height of
  // rows above and below is kept with the band.
  const int pad = int(std::ceil(box.height())) + 2;
  // Clamped to the picture. A box from row 900 to 920 has a pad of 22, so the band is rows 878 to
  // 942 when the picture is that high.
  const int top = std::max(0, int(std::floor(box.top())) - pad);
  const int bottom = std::min(picture.height(), int(std::ceil(box.bottom())) + pad);
  return {top, bottom};
}

Hold Mark::Holds(QSize in, bool rows) const {
  if (!rows) return {0, 0, Own()};
  const auto [top, bottom] = Band(in);
  // A mark placed wholly outside the picture can give a bottom above the top, which must count as
  // no rows rather than as a negative height.
  const qint64 band = imaging::PixelMemory(QSize(in.width(), std::max(bottom - top, 0)));
  return {band, band, Own()};
}

std::optional<imaging::Outcome> Mark::Run(Flow& flow) const {
  if (flow.IsRows()) {
    const QSize size = flow.rows->Size();
    const QPointF at = WatermarkPoint(size, Box(), placing_.bottomRight, placing_.offset);
    const auto [top, bottom] = Band(size);
    // The callback keeps a pointer to this step, so the step must outlive the rows. The point is
    // copied, because it is local to this call.
    flow.Over(
        std::make_unique<imaging::BandRows>(*flow.rows, top, bottom, [this, at](QImage& pixels, int first) {
          // The band's pixels start at picture row first, so the mark moves up by that much: at
          // row 900 in a band starting at 878 it is drawn at row 22.
          Paint(pixels, stop_, [&](imaging::Canvas& painter) { Draw(painter, at + QPointF(0, -first)); });
        }));
    return std::nullopt;
  }
  QImage& pixels = flow.picture.Pixels();
  const QSize size = flow.picture.Size();
  // Only whole pictures need this check, as TakesRows refuses rows for a picture that is too
  // narrow.
  if (TooNarrow(size)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  const QPointF at = WatermarkPoint(size, Box(), placing_.bottomRight, placing_.offset);
  Paint(pixels, stop_, [&](imaging::Canvas& painter) { Draw(painter, at); });
  return std::nullopt;
}

TextMark::TextMark(const Placing& placing, QString text, QRgb argb, QFont font)
    : Mark(placing), text_(std::move(text)), argb_(argb), font_(std::move(font)) {
  QImage probe = imaging::NewBitmap(QSize(1, 1));
  // Measured through Paint, so that the canvas has the same settings as when the text is drawn.
  Paint(probe, imaging::Stop(), [&](imaging::Canvas& painter) { box_ = painter.MeasureText(text_, font_); });
}

void TextMark::Draw(imaging::Canvas& painter, QPointF at) const { painter.DrawText(text_, at, font_, argb_); }

// The base is initialised before the members, so mark's stop is read before mark is moved into
// file_.
PictureMark::PictureMark(const Placing& placing, imaging::Source mark, const imaging::ColorMatrix& matrix)
    : Mark(placing, mark.Run().stop), file_(std::move(mark)), matrix_(matrix) {}

imaging::Outcome PictureMark::Prepare() {
  // If the bytes cannot be read, picture_ stays null and the next line reports the cause kept in
  // file_.
  if (file_.ReadBytes()) picture_ = file_.Decode();
  if (picture_.IsNull()) return Unreadable(file_);
  return imaging::Outcome::Written();
}

void PictureMark::Draw(imaging::Canvas& painter, QPointF at) const {
  const QSizeF size(file_.Size());
  painter.DrawImage(picture_, QRectF(QPointF(0, 0), size), QRectF(at, size), &matrix_);
}

}  // namespace vorlanta::steps
