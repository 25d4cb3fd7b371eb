// The watermark routines: a line of text or a picture drawn onto a picture, which keeps its size
// and type. The output may be the source itself; the save is atomic either way.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "picture/Canvas.h"

namespace vorlanta::render {

// Top-left corner of the mark: offset is its distance from the chosen corner of the picture.
QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset);

// A picture narrower than minWidth (when minWidth >= 0) gets no mark and fails as Skipped.
imaging::Outcome TextWatermark(const imaging::RunContext& run, const QString& source, const QString& output,
                               const QString& text, int minWidth, bool bottomRight, bool allowOverwrite,
                               QPointF offset, QRgb argb, const QFont& font);
// An unreadable watermark picture fails rather than giving an unmarked copy.
imaging::Outcome PictureWatermark(const imaging::RunContext& run, const QString& source,
                                  const QString& output, const QString& picturePath, int minWidth,
                                  bool bottomRight, bool allowOverwrite, QPointF offset,
                                  const imaging::ColorMatrix& matrix);

}  // namespace vorlanta::render
