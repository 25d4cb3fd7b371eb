#include "CropRender.h"

#include <climits>

#include "Redraw.h"
#include "RenderSkeleton.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

std::optional<QRect> CropRect(QSize picture, const Margins& m) {
  const qint64 w = qint64(picture.width()) - m.left - m.right;
  const qint64 h = qint64(picture.height()) - m.top - m.bottom;
  if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) return std::nullopt;
  return QRect(m.left, m.top, int(w), int(h));
}

imaging::Outcome CropPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                             const Margins& m, bool allowOverwrite) {
  if (qint64(m.left) + m.right + m.top + m.bottom == 0) {
    // Nothing to cut: nothing is written, but an output that may be replaced is made writable
    // first, as every routine does before it looks at the picture.
    if (!PrepareOutput(output, allowOverwrite))
      return imaging::Outcome::Failed(imaging::Failure::OutputExists);
    return imaging::Outcome::Failed(imaging::Failure::Skipped);
  }
  // The skeleton reads the whole file before anything is saved, so the output may be the source.
  const imaging::PictureType* type = SelectEncoder(source);
  const MakeOutput make = [&](const imaging::Source& loaded, const Admit& admit) -> Made {
    // Margins that cover the whole picture leave less than a pixel.
    const std::optional<QRect> part = CropRect(loaded.Size(), m);
    if (!admit.Sized(part ? part->size() : QSize(0, 0))) return {};
    // A JPEG decodes just the part that is kept; saved as JPEG or PNG, its rows go to the encoder
    // as they are decoded, and are never held whole.
    if (SavesRowsOf(loaded, type) && loaded.RegionMemory(*part) > 0) {
      if (!admit(loaded.RowsOfRegionMemory(*part) + EncodedMemory(part->size(), type))) return {};
      imaging::PictureRows rows = loaded.RowsOfRegion(*part);
      if (!rows.IsNull()) return {QImage(), std::move(rows.rows)};
      return {loaded.DecodeRegion(*part).Pixels(), nullptr};
    }
    // Decoded whole, the part goes into the picture that is saved: half the memory of a full
    // decode and a copy.
    const qint64 region = loaded.RegionMemory(*part);
    const QRectF dest(QPointF(0, 0), QSizeF(part->size()));
    if (region > 0) {
      if (!admit(region + SavedMemory(part->size(), type))) return {};
      return {loaded.DecodeRegion(*part).Pixels(), nullptr};
    }
    if (!admit(RedrawMemory(loaded, QRectF(*part), part->size(), dest, type))) return {};
    return {Redraw(loaded, QRectF(*part), part->size(), dest), nullptr};
  };
  return RenderSkeleton(run, source, output, allowOverwrite, make, type);
}

}  // namespace vorlanta::render
