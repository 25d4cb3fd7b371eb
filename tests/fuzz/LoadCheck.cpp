#include "LoadCheck.h"

#include <QBuffer>

#include "formats/PictureTypes.h"
#include "imaging/Carried.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/ExifFit.h"
#include "picture/Orientation.h"
#include "picture/Picture.h"

namespace vorlanta::testing {

namespace imaging = vorlanta::imaging;

QString CheckLoad(const QByteArray& bytes) {
  // The orientation readers on the bytes as they come, whatever type they sniff as: the bytes as
  // a JPEG, a PNG, a TIFF file and an EXIF block.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  for (int (*read)(QIODevice&) :
       {imaging::JpegOrientation, imaging::PngOrientation, imaging::TiffOrientation}) {
    const int orientation = read(buffer);
    if (orientation < 1 || orientation > 8) return QStringLiteral("orientation %1").arg(orientation);
  }
  const int inBlock = imaging::ExifOrientation(buffer, 0, bytes.size());
  if (inBlock < 1 || inBlock > 8) return QStringLiteral("orientation %1").arg(inBlock);

  // The EXIF fit on the bytes as an EXIF block.
  imaging::FitExif(bytes, {QSize(37, 23), true, true});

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
  // The profile read, and applied as for an output that cannot carry it.
  imaging::Source forBitmap = source;
  forBitmap.DecodeFor(imaging::TypeOf(imaging::Format::Bmp));
  const imaging::Picture converted = forBitmap.Decode(atLeast);
  if (!converted.IsNull() && converted.Pixels().size() != reduced.Pixels().size())
    return QStringLiteral("a decode into sRGB came out at another size");
  // Whatever the file carries is fitted and written into an output of its own type, as the
  // render routines do; damaged metadata must not fail that output.
  imaging::PhotoPolicy stripGps;
  stripGps.stripGps = true;
  const imaging::PictureType* type = imaging::TypeOf(source.Kind());
  const imaging::PhotoMeta carried = imaging::CarriedInto(source.Meta(), QSize(37, 23), *type, stripGps);
  if (!thumb.isNull() && imaging::Writes(*type) &&
      imaging::Encode(thumb, QLatin1String(type->mime), carried).isEmpty())
    return QStringLiteral("an output that its metadata failed");
  return {};
}

}  // namespace vorlanta::testing
