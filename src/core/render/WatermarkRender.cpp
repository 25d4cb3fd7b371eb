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
  if (!IsReadableFile(source)) return UnreadableFile(source);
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

imaging::Outcome Save(const imaging::Picture& marked, const QString& source, const QString& output) {
  return SavePicture(marked.Pixels(), output, SelectEncoder(source));
}

// The source decoded whole, or why it cannot be.
imaging::Picture LoadWhole(const QString& path, std::optional<imaging::Outcome>& refused) {
  const imaging::Source file = imaging::Source::FromFile(path);
  imaging::Picture picture = file.Decode();
  if (picture.IsNull()) refused = Unreadable(file);
  return picture;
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
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  std::optional<imaging::Outcome> refused;
  imaging::Picture picture = LoadWhole(source, refused);
  if (refused) return *refused;
  if (TooNarrow(picture, minWidth)) return imaging::Outcome::Failed(imaging::Failure::Skipped);
  {
    imaging::Canvas painter(picture.Pixels());
    painter.SetAntialias(true);
    painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
    const QSizeF box = painter.MeasureText(text, font);
    painter.DrawText(text, WatermarkPoint(picture.Size(), box, bottomRight, offset), font, argb);
  }
  return Save(picture, source, output);
}

imaging::Outcome PictureWatermark(const QString& source, const QString& output, const QString& picturePath,
                                  int minWidth, bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix) {
  std::optional<imaging::Outcome> refused;
  const imaging::Picture mark = LoadWhole(picturePath, refused);
  if (refused) return *refused;
  if (const imaging::Outcome may = MayMark(source, output, allowOverwrite); !may) return may;
  imaging::Picture picture = LoadWhole(source, refused);
  if (refused) return *refused;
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
  return Save(picture, source, output);
}

}  // namespace vorlanta::render
