// The EXIF orientation (1 to 8): read from a file's header, and the turn that shows the stored
// pixels as a viewer does. Sizes, rectangles and pixels map between the stored picture and the
// seen one; 5 to 8 swap width and height.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <functional>

class QIODevice;

namespace vorlanta::imaging {

// The orientation tag (0x0112) of the first directory of the TIFF structure that starts at `at`
// and lies within `length` bytes of the device: a TIFF file, or an EXIF block from its TIFF
// header on. An EXIF block that still starts with "Exif\0\0" is taken too. 1 when there is none,
// when it is out of range or when the structure is damaged; reads only what it needs, and a
// bounded amount of it.
int ExifOrientation(QIODevice& device, qint64 at, qint64 length);

// The readers' header hooks (Decoder::orientation): the device holds the whole file.
int JpegOrientation(QIODevice& file);  // the first APP1 "Exif" segment before the first scan
int PngOrientation(QIODevice& file);   // the first eXIf chunk, else an EXIF raw profile in a text chunk

// Walks a PNG's chunks from after its signature up to IEND, handing each one's type, where its data
// starts and its length to visit, which returns false to stop. True when IEND was reached with every
// chunk lying within the file; false when one does not (libpng would allocate what it claims), the
// file ends early, or visit stopped.
bool WalkPngChunks(QIODevice& file,
                   const std::function<bool(const QByteArray& type, qint64 dataAt, qint64 length)>& visit);
int TiffOrientation(QIODevice& file);  // the first directory's tag

// True for 5 to 8, which turn the picture by a quarter.
constexpr bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The size of the seen picture; also the stored size of a seen one, as a swap undoes itself.
QSize SeenSize(QSize stored, int orientation);
QSizeF SeenSize(QSizeF stored, int orientation);

// Where a rectangle of the stored picture (in a box of storedBox) lies in the seen picture, and
// where a rectangle of the seen picture lies in the stored one.
QRectF SeenRect(const QRectF& stored, QSizeF storedBox, int orientation);
QRectF StoredRect(const QRectF& seen, QSizeF storedBox, int orientation);
QRect StoredRect(const QRect& seen, QSize storedBox, int orientation);

// The stored pixels turned as the orientation says; null when there is no memory for it. Only
// the turned cases copy; a mirror of pixels held nowhere else is done in place.
QImage Oriented(QImage stored, int orientation);

}  // namespace vorlanta::imaging
