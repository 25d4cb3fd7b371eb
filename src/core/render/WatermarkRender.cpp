#include "WatermarkRender.h"

#include <QFileInfo>

#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

namespace {

// An existing output is replaced only when allowed; one that is not the source must not be
// read-only (no owner write permission), since only the in-place case resets its permissions.
bool MayMark(const QString& source, const QString& output, bool allowOverwrite) {
  if (!IsReadableFile(source)) return false;
  const QFileInfo existing(output);
  if (!existing.exists() || SameFile(source, output)) return PrepareOutput(output, allowOverwrite);
  return allowOverwrite && existing.permission(QFile::WriteOwner);
}

bool Save(const imaging::Picture& marked, const QString& source, const QString& output) {
  return imaging::Save(marked.Pixels(), output, SelectEncoder(source)) == imaging::SaveStatus::Ok;
}

bool TooNarrow(const imaging::Picture& picture, int minWidth) {
  return minWidth >= 0 && picture.Width() < minWidth;
}

}  // namespace

QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset) {
  if (!bottomRight) return offset;
  return QPointF(picture.width() - offset.x() - mark.width(), picture.height() - offset.y() - mark.height());
}

bool TextWatermark(const QString& source, const QString& output, const QString& text, int minWidth,
                   bool bottomRight, bool allowOverwrite, QPointF offset, QRgb argb, const QFont& font) {
  if (!MayMark(source, output, allowOverwrite)) return false;
  imaging::Picture picture = imaging::Load(source);
  if (picture.IsNull() || TooNarrow(picture, minWidth)) return false;
  {
    imaging::Canvas painter(picture.Pixels());
    painter.SetAntialias(true);
    painter.SetInterpolation(imaging::Interpolation::HighQualityBilinear);
    const QSizeF box = painter.MeasureText(text, font);
    painter.DrawText(text, WatermarkPoint(picture.Size(), box, bottomRight, offset), font, argb);
  }
  return Save(picture, source, output);
}

bool PictureWatermark(const QString& source, const QString& output, const QString& picturePath, int minWidth,
                      bool bottomRight, bool allowOverwrite, QPointF offset,
                      const imaging::ColorMatrix& matrix) {
  const imaging::Picture mark = imaging::Load(picturePath);
  if (mark.IsNull()) return false;
  if (!MayMark(source, output, allowOverwrite)) return false;
  imaging::Picture picture = imaging::Load(source);
  if (picture.IsNull() || TooNarrow(picture, minWidth)) return false;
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
