#include "WatermarkRender.h"

#include <QFileInfo>
#include <cerrno>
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
  return SavePicture(marked.Pixels(), output, SelectEncoder(source), file.Meta());
}

// The marked picture and the mark decoded whole, once the memory for both (the picture decoded,
// marked in place and saved; the mark decoded) is held and both files are read. Or why not.
struct Decoded {
  imaging::Picture picture;
  imaging::Picture mark;
  imaging::MemoryReservation held;
};
imaging::Outcome DecodeBoth(imaging::Source& picture, imaging::Source* mark, Decoded& decoded) {
  qint64 bytes = picture.FileBytes() + picture.DecodeMemory() + SavedMemory(picture.Size());
  if (mark != nullptr) bytes += mark->FileBytes() + mark->DecodeMemory();
  decoded.held = imaging::MemoryReservation(bytes);
  if (!decoded.held.Held()) return imaging::Outcome::Failed(imaging::Failure::TooLarge);
  for (imaging::Source* source : {mark, &picture}) {
    if (source == nullptr) continue;
    imaging::Picture& into = source == mark ? decoded.mark : decoded.picture;
    if (source->ReadBytes()) into = source->Decode();
    if (into.IsNull()) return Unreadable(*source);
  }
  return imaging::Outcome::Written();
}

bool TooNarrow(const imaging::Picture& picture, int minWidth) {
  return minWidth >= 0 && picture.Width() < minWidth;
}

}  // namespace

QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset) {
  if (!bottomRight) return offset;
  return QPointF(picture.width() - offset.x() - mark.width(), picture.height() - offset.y() - mark.height());
}

imaging::Outcome TextWatermark(const QString& source, const QString& output, const QString& text,
                               int minWidth, bool bottomRight, bool allowOverwrite, QPointF offset, QRgb argb,
                               const QFont& font) {
  imaging::Source file = OpenFor(source, output);
  if (!file.IsReadable()) return Unreadable(file);
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  Decoded decoded;
  if (const imaging::Outcome read = DecodeBoth(file, nullptr, decoded); !read) return read;
  imaging::Picture& picture = decoded.picture;
  if (TooNarrow(picture, minWidth)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  {
    imaging::Canvas painter(picture.Pixels());
    painter.SetAntialias(true);
    painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
    const QSizeF box = painter.MeasureText(text, font);
    painter.DrawText(text, WatermarkPoint(picture.Size(), box, bottomRight, offset), font, argb);
  }
  return Save(picture, file, source, output);
}

imaging::Outcome PictureWatermark(const QString& source, const QString& output, const QString& picturePath,
                                  int minWidth, bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix) {
  imaging::Source markFile = imaging::Source::Open(picturePath);
  if (!markFile.IsReadable()) return Unreadable(markFile);
  // Drawn as a colour of the output's space is: its values in sRGB, like a chosen text colour's.
  markFile.DecodeFor(nullptr);
  imaging::Source file = OpenFor(source, output);
  if (!file.IsReadable()) return Unreadable(file);
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  Decoded decoded;
  if (const imaging::Outcome read = DecodeBoth(file, &markFile, decoded); !read) return read;
  const imaging::Picture& mark = decoded.mark;
  imaging::Picture& picture = decoded.picture;
  if (TooNarrow(picture, minWidth)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  {
    const QSizeF markSize(mark.Size());
    imaging::Canvas painter(picture.Pixels());
    painter.SetAntialias(true);
    painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
    painter.DrawImage(mark, QRectF(QPointF(0, 0), markSize),
                      QRectF(WatermarkPoint(picture.Size(), markSize, bottomRight, offset), markSize),
                      &matrix);
  }
  return Save(picture, file, source, output);
}

}  // namespace vorlanta::render
