#include "LoadCheck.h"

#include "imaging/Imaging.h"

namespace vorlanta::testing {

namespace imaging = vorlanta::imaging;

QString CheckLoad(const QByteArray& bytes) {
  const auto source = imaging::Source::FromMemory(bytes);
  const QSize stored = source.Size();
  if (!source.IsReadable()) return {};
  if (stored.width() <= 0 || stored.height() <= 0) return QStringLiteral("readable without a size");

  const imaging::Picture full = source.Decode();
  if (!full.IsNull() && (full.Size() != stored || full.Pixels().size() != stored))
    return QStringLiteral("measured %1 x %2, decoded %3 x %4")
        .arg(stored.width())
        .arg(stored.height())
        .arg(full.Pixels().width())
        .arg(full.Pixels().height());
  // A reduced decode must never come out below what was asked.
  const QSize atLeast(qMax(1, stored.width() / 5), qMax(1, stored.height() / 5));
  const imaging::Picture reduced = source.Decode(atLeast);
  if (!reduced.IsNull() &&
      (reduced.Pixels().width() < atLeast.width() || reduced.Pixels().height() < atLeast.height()))
    return QStringLiteral("a reduced decode came out below what was asked");
  const QImage thumb = imaging::Thumbnail(source, QSize(37, 23));
  if (!thumb.isNull() && thumb.size() != QSize(37, 23))
    return QStringLiteral("a thumbnail of the wrong size");
  return {};
}

}  // namespace vorlanta::testing
