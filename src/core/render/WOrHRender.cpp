#include "WOrHRender.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "Redraw.h"
#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"

namespace vorlanta::render {

namespace {

// The shared steps of both routines; scale makes the thumbnail of the new size, and memory says
// what it holds besides the file's bytes, saved with the encoder of its type.
imaging::Outcome ThumbWOrH(
    const imaging::RunContext& run, const QString& source, const QString& output, Side side, int size,
    bool allowOverwrite, bool skipSmaller, const std::function<QImage(const imaging::Source&, QSize)>& scale,
    const std::function<qint64(const imaging::Source&, QSize, const imaging::PictureType*)>& memory) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  const imaging::PictureType* type = SelectEncoder(output);
  imaging::Source file = OpenFor(run, source, type);
  const QSize stored = file.Size();
  const int current = side == Side::Width ? stored.width() : stored.height();
  imaging::MemoryReservation held;
  // A picture that needs no scaling, or is left alone, reaches the output unchanged: the bytes
  // read through the one descriptor.
  const auto copy = [&] {
    if (SameFile(source, output)) return imaging::Outcome::Written(stored);
    if (!AdmitSource(file, file.CopyMemory(), held)) return Unreadable(file);
    const QByteArray bytes = file.CopyBytes();
    // A picture whose metadata cannot be stripped from its bytes is written instead, at its own
    // size; a file that holds no picture is then not copied.
    if (bytes.isNull()) {
      if (current == 0) return Unreadable(file);
      held = imaging::MemoryReservation();
      if (!AdmitSource(file, memory(file, stored, type), held)) return Unreadable(file);
      return SaveMade(run, scale(file, stored), output, type, file, file.Meta());
    }
    return WriteCopy(bytes, output, stored);
  };
  if (current == size) return copy();
  if (current == 0 || (skipSmaller && current < size)) {
    const imaging::Outcome copied = copy();
    if (current == 0) return Unreadable(file);
    return copied ? imaging::Outcome::Failed(imaging::Failure::Skipped) : copied;
  }
  const QSize target = WOrHSize(stored, side, size);
  if (target.isEmpty()) return imaging::Outcome::Failed(imaging::Failure::TooSmall);  // 300x1 to width 100
  if (!AdmitSource(file, memory(file, target, type), held)) return Unreadable(file);
  const QImage thumb = scale(file, target);
  return SaveMade(run, thumb, output, type, file, file.Meta());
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

imaging::Outcome ThumbWOrHFast(const imaging::RunContext& run, const QString& source, const QString& output,
                               Side side, int size, bool allowOverwrite, bool skipSmaller) {
  return ThumbWOrH(
      run, source, output, side, size, allowOverwrite, skipSmaller,
      [](const imaging::Source& file, QSize target) { return imaging::Thumbnail(file, target); },
      [](const imaging::Source& file, QSize target, const imaging::PictureType* type) {
        return imaging::ThumbnailMemory(file, target) + SavedMemory(target, type);
      });
}

imaging::Outcome ThumbWOrHQuality(const imaging::RunContext& run, const QString& source,
                                  const QString& output, Side side, int size, bool allowOverwrite,
                                  bool skipSmaller) {
  return ThumbWOrH(run, source, output, side, size, allowOverwrite, skipSmaller, RedrawWhole,
                   RedrawWholeMemory);
}

}  // namespace vorlanta::render
