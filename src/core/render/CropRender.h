// The cropping routine: fixed margins cut off, the rest written in the source's own type.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::render {

struct Margins {
  qint32 left = 0;
  qint32 top = 0;
  qint32 right = 0;
  qint32 bottom = 0;
};

// The part of the picture that stays; none when nothing would be left.
std::optional<QRect> CropRect(QSize picture, const Margins& margins);

// Written when the output was written. All-zero margins, or margins that leave nothing, write
// nothing and fail as Skipped.
imaging::Outcome CropPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                             const Margins& margins, bool allowOverwrite);

}  // namespace vorlanta::render
