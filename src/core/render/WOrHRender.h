// The width-or-height thumbnail routines: one side set, the other following the aspect ratio.
#pragma once

#include <QSize>
#include <QString>

#include "imaging/RunContext.h"
#include "io/Outcome.h"

namespace vorlanta::render {

enum class Side { Width, Height };

// The new size for the side set to size; the other side rounded down.
QSize WOrHSize(QSize source, Side side, int size);

// Written when the thumbnail was written or, for a picture whose side already equals size, the
// source was copied. A picture left alone (skipSmaller, failing as Skipped) or unreadable is
// copied and fails.
imaging::Outcome ThumbWOrHFast(const imaging::RunContext& run, const QString& source, const QString& output,
                               Side side, int size, bool allowOverwrite, bool skipSmaller);
imaging::Outcome ThumbWOrHQuality(const imaging::RunContext& run, const QString& source,
                                  const QString& output, Side side, int size, bool allowOverwrite,
                                  bool skipSmaller);

}  // namespace vorlanta::render
