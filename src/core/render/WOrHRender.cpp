#include "WOrHRender.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "Redraw.h"
#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"
#include "imaging/Imaging.h"

namespace vorlanta::render {

namespace {

// The shared steps of both routines; scale makes the thumbnail of the new size.
bool ThumbWOrH(const QString& source, const QString& output, Side side, int size, bool allowOverwrite,
               bool skipSmaller, const std::function<QImage(const imaging::Source&, QSize)>& scale) {
  if (!PrepareOutput(output, allowOverwrite) || !IsReadableFile(source)) return false;
  const imaging::Source file = imaging::Source::FromFile(source);
  const QSize stored = file.Size();
  const int current = side == Side::Width ? stored.width() : stored.height();
  // A picture that needs no scaling, or is left alone, reaches the output unchanged.
  const auto copy = [&] { return SameFile(source, output) || imaging::CopyFile(source, output); };
  if (current == size) return copy();
  if (current == 0 || (skipSmaller && current < size)) {
    copy();
    return false;
  }
  const QImage thumb = scale(file, WOrHSize(stored, side, size));
  return imaging::Save(thumb, output, SelectEncoder(output)) == imaging::SaveStatus::Ok;
}

}  // namespace

QSize WOrHSize(QSize source, Side side, int size) {
  const auto other = [size](qint64 along, qint64 across) {
    if (across == 0) return 0;
    // A side beyond int (a huge target on a narrow picture) would not convert; the largest int
    // is as far beyond any picture the imaging layer makes, so the file simply fails.
    return int(std::min(std::floor(double(along * size) / double(across)), double(INT_MAX)));
  };
  if (side == Side::Width) return QSize(size, other(source.height(), source.width()));
  return QSize(other(source.width(), source.height()), size);
}

bool ThumbWOrHFast(const QString& source, const QString& output, Side side, int size, bool allowOverwrite,
                   bool skipSmaller) {
  return ThumbWOrH(
      source, output, side, size, allowOverwrite, skipSmaller,
      [](const imaging::Source& file, QSize target) { return imaging::Thumbnail(file, target); });
}

bool ThumbWOrHQuality(const QString& source, const QString& output, Side side, int size, bool allowOverwrite,
                      bool skipSmaller) {
  return ThumbWOrH(source, output, side, size, allowOverwrite, skipSmaller, RedrawWhole);
}

}  // namespace vorlanta::render
