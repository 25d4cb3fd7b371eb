/*
 * Takes the part of a picture that fixed margins leave. Size, row support, memory estimate and the
 * read itself all start from CropRect, so they agree on what stays. Run tries rows first, then the
 * decoder's own region, and last a redraw of the part; Holds counts memory along the same order,
 * so a change to that order must be made in both.
 */
#include "Crop.h"

#include <climits>

#include "Redraw.h"

namespace vorlanta::steps {

std::optional<QRect> CropRect(QSize picture, const Margins& m) {
  // Subtracted in 64 bits, so that large margins cannot overflow int. A width of 100 with 30 off
  // the left and 70 off the right leaves 0, hence no rectangle.
  const qint64 w = qint64(picture.width()) - m.left - m.right;
  const qint64 h = qint64(picture.height()) - m.top - m.bottom;
  if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) return std::nullopt;
  return QRect(m.left, m.top, int(w), int(h));
}

namespace {

// The whole picture's part drawn onto a picture of its own, for a decoder that gives no region.
struct Drawn {
  QRectF part;
  QSize size;
  QRectF dest;
};
Drawn DrawnPart(const QRect& part) {
  return {QRectF(part), part.size(), QRectF(QPointF(0, 0), QSizeF(part.size()))};
}

}  // namespace

QSize Crop::Makes(const imaging::Source& source) const {
  const std::optional<QRect> part = CropRect(source.Size(), margins_);
  return part ? part->size() : QSize(0, 0);
}

bool Crop::GivesRows(const imaging::Source& source) const {
  const std::optional<QRect> part = CropRect(source.Size(), margins_);
  return part && source.ReadsInRows();
}

Hold Crop::Holds(const imaging::Source& source, bool rows) const {
  const std::optional<QRect> part = CropRect(source.Size(), margins_);
  if (!part) return {};
  if (rows) {
    const qint64 reading = source.RowsOfRegionMemory(*part);
    return {reading, reading, 0};
  }
  if (const qint64 region = source.RegionMemory(*part); region > 0) return {region, region, 0};
  const Drawn drawn = DrawnPart(*part);
  return {RedrawMemory(source, drawn.part, drawn.size, drawn.dest), 0, 0};
}

Flow Crop::Run(const imaging::Source& source, bool rows) const {
  Flow flow;
  const std::optional<QRect> part = CropRect(source.Size(), margins_);
  if (!part) return flow;
  if (rows) {
    imaging::PictureRows read = source.RowsOfRegion(*part);
    flow.rows = std::move(read.rows);
    // The source may give no rows after all; the region or the redraw below then makes the
    // picture.
    if (flow.IsRows()) return flow;
  }
  if (source.RegionMemory(*part) > 0) {
    flow.picture = source.DecodeRegion(*part);
    return flow;
  }
  const Drawn drawn = DrawnPart(*part);
  return Flow::Whole(Redraw(source, drawn.part, drawn.size, drawn.dest));
}

}  // namespace vorlanta::steps
