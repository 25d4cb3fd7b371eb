#include "WatermarkRender.h"

#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <functional>
#include <optional>

#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

namespace {

// An existing output is replaced only when allowed; one that is not the source must not be
// read-only (no owner write permission), since only the in-place case resets its permissions. A
// link there is replaced itself, whatever the file it names may allow.
imaging::Outcome MayMark(const QString& source, const QString& output, bool allowOverwrite) {
  const QFileInfo existing(output);
  if (!existing.exists() || SameFile(source, output)) {
    if (PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Written();
    return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  }
  if (!allowOverwrite) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (!existing.isSymLink() && !existing.permission(QFile::WriteOwner))
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite, EACCES);
  return imaging::Outcome::Written();
}

imaging::Outcome Save(const imaging::Picture& marked, const imaging::Source& file, const QString& source,
                      const QString& output) {
  return SavePicture(file.Run(), marked.Pixels(), output, SelectEncoder(source), file.Meta());
}

// The marked picture and the mark decoded whole, once the memory for both (the picture decoded,
// marked in place and saved with the encoder of its type; the mark decoded) is held and both files are read.
// Or why not.
struct Decoded {
  imaging::Picture picture;
  imaging::Picture mark;
  imaging::MemoryReservation held;
};
imaging::Outcome DecodeBoth(imaging::Source& picture, imaging::Source* mark, const imaging::PictureType* type,
                            Decoded& decoded) {
  // The decoder's own buffers are gone before the marked picture is saved.
  qint64 bytes = picture.FileBytes() + qMax(picture.DecodeMemory(), SavedMemory(picture.Size(), type));
  if (mark != nullptr) bytes += mark->FileBytes() + mark->DecodeMemory();
  decoded.held = picture.Run().Reserve(bytes);
  if (!decoded.held.Held()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  for (imaging::Source* source : {mark, &picture}) {
    if (source == nullptr) continue;
    imaging::Picture& into = source == mark ? decoded.mark : decoded.picture;
    if (source->ReadBytes()) into = source->Decode();
    if (into.IsNull()) return Unreadable(*source);
  }
  return imaging::Outcome::Written();
}

bool TooNarrow(QSize picture, int minWidth) { return minWidth >= 0 && picture.width() < minWidth; }
bool TooNarrow(const imaging::Picture& picture, int minWidth) { return TooNarrow(picture.Size(), minWidth); }

// Draws onto a canvas the way a mark is drawn.
template <typename Draw>
void Mark(QImage& target, const Draw& draw) {
  imaging::Canvas painter(target);
  painter.SetAntialias(true);
  painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
  draw(painter);
}

// A JPEG saved as JPEG is marked in rows: only the band of rows that the mark covers (top to
// bottom, in the picture's rows) is held, the rest goes from the decoder to the encoder. Empty
// when the picture is not marked that way; then it is decoded whole.
std::optional<imaging::Outcome> MarkInRows(
    imaging::Source& file, imaging::Source* mark, const QString& source, const QString& output, int minWidth,
    const std::function<QRectF(QSize)>& covers,
    const std::function<void(imaging::Canvas&, QPointF shift, const imaging::Picture& mark)>& draw) {
  const imaging::PictureType* type = SelectEncoder(source);
  const QSize size = file.Size();
  // A picture too narrow for the mark is decoded whole, so that a damaged one still reads so.
  if (!SavesRowsOf(file, type) || TooNarrow(size, minWidth)) return std::nullopt;
  const QRectF box = covers(size);
  // Glyphs may reach beyond the font's box, and antialiasing beyond the glyphs: a box's height of
  // rows above and below is kept with the band.
  const int pad = int(std::ceil(box.height())) + 2;
  const int top = std::max(0, int(std::floor(box.top())) - pad);
  const int bottom = std::min(size.height(), int(std::ceil(box.bottom())) + pad);
  const QSize band(size.width(), std::max(bottom - top, 0));
  qint64 bytes =
      file.FileBytes() + file.RowsMemory(QSize()) + imaging::PixelMemory(band) + EncodedMemory(size, type);
  if (mark != nullptr) bytes += mark->FileBytes() + mark->DecodeMemory();
  const imaging::MemoryReservation held = file.Run().Reserve(bytes);
  if (!held.Held()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  imaging::Picture markPicture;
  if (mark != nullptr) {
    if (mark->ReadBytes()) markPicture = mark->Decode();
    if (markPicture.IsNull()) return Unreadable(*mark);
  }
  if (!file.ReadBytes()) return Unreadable(file);
  imaging::PictureRows rows = file.Rows(QSize());
  if (rows.IsNull()) return std::nullopt;  // decoded whole after all
  imaging::BandRows marked(*rows.rows, top, bottom, [&](QImage& pixels, int first) {
    Mark(pixels, [&](imaging::Canvas& painter) { draw(painter, QPointF(0, -first), markPicture); });
  });
  return SaveMadeRows(file.Run(), marked, output, type, file, file.Meta());
}

}  // namespace

QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset) {
  if (!bottomRight) return offset;
  return QPointF(picture.width() - offset.x() - mark.width(), picture.height() - offset.y() - mark.height());
}

imaging::Outcome TextWatermark(const imaging::RunContext& run, const QString& source, const QString& output,
                               const QString& text, int minWidth, bool bottomRight, bool allowOverwrite,
                               QPointF offset, QRgb argb, const QFont& font) {
  imaging::Source file = OpenFor(run, source, output);
  if (!file.IsReadable()) return Unreadable(file);
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  // The text's box, measured on a canvas of the resolution every canvas has.
  QSizeF box;
  {
    QImage probe = imaging::NewBitmap(QSize(1, 1));
    Mark(probe, [&](imaging::Canvas& painter) { box = painter.MeasureText(text, font); });
  }
  const auto at = [&](QSize picture) { return WatermarkPoint(picture, box, bottomRight, offset); };
  const auto draw = [&](imaging::Canvas& painter, QSize picture, QPointF shift) {
    painter.DrawText(text, at(picture) + shift, font, argb);
  };
  const QSize stored = file.Size();
  if (const std::optional<imaging::Outcome> banded = MarkInRows(
          file, nullptr, source, output, minWidth, [&](QSize picture) { return QRectF(at(picture), box); },
          [&](imaging::Canvas& painter, QPointF shift, const imaging::Picture&) {
            draw(painter, stored, shift);
          }))
    return *banded;
  Decoded decoded;
  if (const imaging::Outcome read = DecodeBoth(file, nullptr, SelectEncoder(source), decoded); !read)
    return read;
  imaging::Picture& picture = decoded.picture;
  if (TooNarrow(picture, minWidth)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  Mark(picture.Pixels(), [&](imaging::Canvas& painter) { draw(painter, picture.Size(), QPointF()); });
  return Save(picture, file, source, output);
}

imaging::Outcome PictureWatermark(const imaging::RunContext& run, const QString& source,
                                  const QString& output, const QString& picturePath, int minWidth,
                                  bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix) {
  imaging::Source markFile = imaging::Source::Open(picturePath, run);
  if (!markFile.IsReadable()) return Unreadable(markFile);
  // Drawn as a colour of the output's space is: its values in sRGB, like a chosen text colour's.
  markFile.DecodeFor(nullptr);
  imaging::Source file = OpenFor(run, source, output);
  if (!file.IsReadable()) return Unreadable(file);
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  const QSizeF markSize(markFile.Size());
  const auto place = [&](QSize picture) {
    return QRectF(WatermarkPoint(picture, markSize, bottomRight, offset), markSize);
  };
  const auto draw = [&](imaging::Canvas& painter, QSize picture, QPointF shift,
                        const imaging::Picture& mark) {
    painter.DrawImage(mark, QRectF(QPointF(0, 0), markSize), place(picture).translated(shift), &matrix);
  };
  const QSize stored = file.Size();
  if (const std::optional<imaging::Outcome> banded =
          MarkInRows(file, &markFile, source, output, minWidth, place,
                     [&](imaging::Canvas& painter, QPointF shift, const imaging::Picture& mark) {
                       draw(painter, stored, shift, mark);
                     }))
    return *banded;
  Decoded decoded;
  if (const imaging::Outcome read = DecodeBoth(file, &markFile, SelectEncoder(source), decoded); !read)
    return read;
  imaging::Picture& picture = decoded.picture;
  if (TooNarrow(picture, minWidth)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  Mark(picture.Pixels(),
       [&](imaging::Canvas& painter) { draw(painter, picture.Size(), QPointF(), decoded.mark); });
  return Save(picture, file, source, output);
}

}  // namespace vorlanta::render
