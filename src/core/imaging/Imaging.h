// The imaging layer: load, measure, thumbnail, bitmap, canvas, encoders, atomic save.
// It knows nothing of jobs. Every operation on a null picture fails cleanly; nothing throws.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

#include "imaging/Outcome.h"
#include "imaging/PictureTypes.h"
#include "imaging/Rows.h"

namespace vorlanta::imaging {

// Largest picture (width x height) that is decoded; larger ones fail like unreadable files.
constexpr qint64 kMaxPixels = 200'000'000;

// A decoded picture: its pixels, possibly at a reduced scale, and its size at full scale. A
// source's decodes are turned as the EXIF orientation says when the run applies it (see
// Source), and then the size is the seen one.
// All geometry given to the canvas refers to that size, whatever scale the pixels have.
// A reduced JPEG decode of a side that is no multiple of the reduction ends in a pixel made from a
// partial block, so the stored picture covers only part of the last row and column: Extent() is
// where it lies in the pixels' coordinates.
// The pixels are RGB32 when opaque and straight ARGB32 otherwise (see ToWorkingFormat).
class Picture {
 public:
  Picture() = default;
  Picture(QImage pixels, QSize storedSize);
  Picture(QImage pixels, QSize storedSize, QRectF extent);
  bool IsNull() const { return pixels_.isNull(); }
  QSize Size() const { return IsNull() ? QSize(0, 0) : size_; }  // (0, 0) when null
  int Width() const { return Size().width(); }
  int Height() const { return Size().height(); }
  const QImage& Pixels() const { return pixels_; }
  QImage& Pixels() { return pixels_; }
  QRectF Extent() const { return extent_; }

 private:
  QImage pixels_;
  QSize size_;
  QRectF extent_;
};

class SourceFile;

// A picture whose rows come as they are decoded (imaging/Rows.h), read once from top to bottom;
// its geometry is that of a Picture: size is the stored size, extent where it lies in the rows.
struct PictureRows {
  std::unique_ptr<RowReader> rows;
  QSize size;
  QRectF extent;
  bool IsNull() const { return rows == nullptr; }
};

// What the header of a picture file says its decode will be.
struct SourceHeader {
  Format kind = Format::Unknown;
  QSize size;
  int decodedBits = 0;          // bits a pixel of the decoder's own output
  qint64 decoderBytes = 0;      // what the decoder holds besides, whatever the size (Decoder::decodeHeld)
  qint64 coefficientBytes = 0;  // a progressive JPEG's buffer of the whole picture
  bool cmyk = false;            // a CMYK JPEG
  int orientation = 1;          // the file's EXIF orientation, 1 to 8
  bool operator==(const SourceHeader& o) const {
    return kind == o.kind && size == o.size && decodedBits == o.decodedBits &&
           decoderBytes == o.decoderBytes && coefficientBytes == o.coefficientBytes && cmyk == o.cmyk &&
           orientation == o.orientation;
  }
};

// A picture file, opened once and read only through that one descriptor; decoding may then be
// asked for a reduced size.
// When the calling thread's PhotoPolicy applies the orientation at opening, the source is the
// picture as seen: every size, region and decode refers to it, and decodes are turned after
// decoding. Otherwise everything refers to the stored picture.
class Source {
 public:
  Source() = default;
  // Opens the file without blocking (a named pipe or a device is refused, not waited for) and
  // reads its header alone; ReadBytes then reads the file into memory.
  static Source Open(const QString& path);
  // Open and ReadBytes.
  static Source FromFile(const QString& path);
  static Source FromMemory(QByteArray bytes);
  // Reads the whole file through the descriptor Open opened. False, and unreadable from then on,
  // when reading fails or the file no longer has the header that was measured.
  bool ReadBytes();
  // Unreadable from now on, for that cause (a call that cannot have the memory it needs).
  void Refuse(Failure cause, int error = 0);
  // Decodes from now on give the pixels for an output of the target's type (nullptr: for the
  // screen): in the source's own colours where its profile goes with them, in sRGB where the profile
  // is applied instead (see ProfileUseFor). Until told, as for an output that carries the profile.
  void DecodeFor(const PictureType* target);
  bool IsReadable() const;  // header understood and within kMaxPixels
  // Why the source is not readable (Failure::None when it is), with the system's errno for a
  // failed read.
  Failure Cause() const { return cause_; }
  int Error() const { return error_; }
  QSize Size() const;  // (0, 0) when unreadable
  Format Kind() const;
  // The memory that the file's bytes take once read.
  qint64 FileBytes() const;
  // The memory that Decode(atLeast) and DecodeForQuality(drawnSize) take, as the header says.
  qint64 DecodeMemory(QSize atLeast = QSize()) const;
  qint64 DecodeForQualityMemory(QSizeF drawnSize) const;
  // The size of the pixels that Decode(atLeast) gives.
  QSize DecodedSize(QSize atLeast = QSize()) const;
  // The memory and the size of the pixels of DecodeAt(eighths).
  qint64 MemoryAt(int eighths) const;
  QSize SizeAt(int eighths) const;
  QSize DecodedSizeForQuality(QSizeF drawnSize) const;
  // Decodes the first frame or page (null before ReadBytes). With a non-empty atLeast the pixels
  // may come out smaller than Size() (JPEG DCT scaling), but never smaller than atLeast in either
  // dimension. A decode that alone would exceed the memory budget is refused.
  Picture Decode(QSize atLeast = QSize()) const;
  // A JPEG decoded at a DCT scale of eighths / 8 (1 to 8); any other picture in full.
  Picture DecodeAt(int eighths) const;
  // For viewing only, like Decode(atLeast), except that a JPEG cut short shows what it holds (the
  // rest grey), as picture viewers do. Jobs use Decode, which refuses a damaged file.
  Picture DecodeForViewing(QSize atLeast) const;
  // Only the region of a JPEG, decoding no more of it than it must: a picture of the region's
  // size. Null for other kinds and for CMYK JPEGs: decode them whole.
  Picture DecodeRegion(const QRect& region) const;
  // What DecodeRegion(region) takes; 0 when it gives nothing (the picture is then decoded whole).
  qint64 RegionMemory(const QRect& region) const;
  // Decodes for a high-quality draw of the whole picture at drawnSize: a JPEG at the smallest DCT
  // scale M/8 that leaves the draw at least twice drawnSize to shrink on both sides.
  Picture DecodeForQuality(QSizeF drawnSize) const;
  // The orientation that decodes are turned by: the file's when the run applies it, else 1.
  int Turn() const { return turn_; }
  // DecodeForQuality(drawnSize) left in the stored orientation (a picture of the stored size), for
  // a draw whose smaller result is turned instead.
  Picture DecodeForQualityStored(QSizeF drawnSize) const;
  // The same pictures as Decode(atLeast), DecodeForQuality(drawnSize) and DecodeRegion(region), as
  // rows that are decoded while they are read, for a route that reads them once: a JPEG's. Null
  // for the others, and before ReadBytes: decode them whole.
  // Whether the picture may come as rows; Rows* can still give none for it (a profile to apply
  // to the whole picture, found once the file is read).
  bool ReadsInRows() const;
  PictureRows Rows(QSize atLeast) const;
  PictureRows RowsForQuality(QSizeF drawnSize) const;
  // DecodeForQualityStored(drawnSize) as rows (any JPEG's, turned or not), and what it holds.
  PictureRows RowsForQualityStored(QSizeF drawnSize) const;
  qint64 RowsForQualityStoredMemory(QSizeF drawnSize) const;
  PictureRows RowsOfRegion(const QRect& region) const;
  // What reading the picture for Rows(atLeast), RowsForQuality(drawnSize) or RowsOfRegion(region)
  // holds: the rows', or the whole decode's where it has none.
  qint64 RowsMemory(QSize atLeast) const;
  qint64 RowsForQualityMemory(QSizeF drawnSize) const;
  qint64 RowsOfRegionMemory(const QRect& region) const;
  // What the file carries besides its pixels (after ReadBytes; empty before). Once DecodeFor has
  // named an output that will not hold EXIF, XMP and IPTC (see CarriesMetadata), those are not read.
  PhotoMeta Meta() const;
  // The bytes of a copy of the file under the calling thread's PhotoPolicy: the file's own, or,
  // where the run strips metadata or the position, the file with those taken out and its picture
  // data untouched (see StrippedCopy.h). Null when that edit cannot be made (a type or a layout
  // that is not edited, a file that holds no picture): the picture is then written instead, or
  // not copied.
  QByteArray CopyBytes() const;
  // The memory that CopyBytes takes besides the file's bytes.
  qint64 CopyMemory() const;

 private:
  int ReductionFor(QSize atLeast) const;
  // stored: rows of a picture to be turned, left as stored.
  qint64 RowsMemoryAt(int eighths, int width, bool stored = false) const;
  PictureRows RowsAt(int eighths, const QRect& region, bool stored = false) const;
  int ReductionForQuality(QSizeF drawnSize) const;
  bool FitsBudget(int eighths) const;
  Picture StoredAt(int eighths, bool acceptTruncated) const;
  Picture Seen(Picture stored) const;
  qint64 TurnMemory(QSize decoded) const;
  QByteArray IccProfile() const;
  Picture InOutputColours(Picture picture) const;
  void Measured(SourceHeader header);

  std::shared_ptr<const SourceFile> file_;  // until ReadBytes
  QByteArray bytes_;
  SourceHeader header_;
  int turn_ = 1;  // the orientation applied: the file's, or 1 when the policy keeps it stored
  Failure cause_ = Failure::NotAPicture;
  int error_ = 0;
  bool outputCarriesProfile_ = true;
  bool outputCarriesMetadata_ = true;
};

// What an output of the target's type, made at the given size from a source that carries
// source, is to carry, as the calling thread's PhotoPolicy asks.
PhotoMeta CarriedInto(const PhotoMeta& source, QSize made, const PictureType& target);
// Whether such an output holds the source's EXIF, XMP and IPTC under the calling thread's policy.
bool CarriesMetadata(const PictureType& target);

// Source::FromFile(path).Decode(): the full picture, or a null one when it cannot be read.
Picture Load(const QString& path);

// An exact-size thumbnail by the fastest sound route (reduced decode, then scaling).
// Null when the source is unreadable or a side of size is not positive.
QImage Thumbnail(const Source& source, QSize size);
QImage Thumbnail(const Picture& picture, QSize size);

// Memory of a picture of that size in the working format.
qint64 PixelMemory(QSize size);
// What scaling a picture of one size to another holds at most besides the source: the resampler's
// intermediate pictures and the result.
qint64 ResampleMemory(QSize from, QSize to);
// What Thumbnail(source, size) holds besides the file's bytes: the decode, then the scaling.
qint64 ThumbnailMemory(const Source& source, QSize size);

// A new fully transparent straight ARGB32 bitmap (null when a side is not positive or the
// picture would exceed kMaxPixels).
QImage NewBitmap(QSize size);

enum class Interpolation { Default, HighQualityBilinear, HighQualityBicubic };

// (red, green, blue, alpha, 1) row vector times this matrix, as the colour-matrix convention has it.
struct ColorMatrix {
  float m[5][5];
  static ColorMatrix Identity();
};

// Drawing on an image, which it changes in place. The image stays owned by the caller.
class Canvas {
 public:
  explicit Canvas(QImage& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool IsValid() const;
  void SetInterpolation(Interpolation mode);
  void SetAntialias(bool on);  // smoothing and antialiased text
  void FillRect(const QRect& rect, QRgb argb);
  // Draws the source rectangle (in the picture's stored coordinates) into the destination.
  void DrawImage(const Picture& source, const QRectF& sourceRect, const QRectF& destRect,
                 const ColorMatrix* matrix = nullptr);
  void DrawImage(const QImage& source, const QRect& destRect);  // whole image, scaled
  // The same from rows, which the draw reads to their end; false when they fail (a damaged file).
  bool DrawImage(PictureRows& source, const QRectF& sourceRect, const QRectF& destRect);
  // Bounding box of the text drawn at (0, 0) with the font; the font's size is in points.
  QSizeF MeasureText(const QString& text, const QFont& font) const;
  void DrawText(const QString& text, const QPointF& topLeft, const QFont& font, QRgb argb);

 private:
  // The part of image drawn at at, unscaled.
  void Draw(const QImage& image, const QRect& part, QPoint at);
  struct State;
  State* state_;
};

// The whole of the rows scaled to exactly size, as Canvas draws them onto a canvas of that size
// (without the canvas). Null when they fail.
QImage DrawnWhole(PictureRows& source, QSize size, Interpolation mode);

// The encoders of the picture types, looked up by exact MIME type ("image/jpeg"). An unknown type
// has no encoder.
bool HasEncoder(const QString& mime);

enum class SaveStatus { Ok, NoEncoder, InvalidImage, WriteFailed };

// The file content that Save would write; empty without an encoder, for a null image or when the
// encoder fails.
QByteArray Encode(const QImage& image, const QString& mime, const PhotoMeta& carried = {});

// Encodes with the encoder's defaults and replaces the target atomically (see AtomicFile.h): the
// new file is renamed over the target's name, which a link at that name does not redirect. On
// failure the target is untouched. On WriteFailed, error (when given) gets the system's errno of
// the failed step, or 0 when the encoder itself failed.
// carried is what the output is to hold besides its pixels (see CarriedInto).
SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error = nullptr,
                const PhotoMeta& carried = {});

// What the encoder for mime holds beyond the picture and its working copy while it writes one of
// that size (PictureType::encoderBytes); 0 without an encoder.
qint64 EncoderMemory(const QString& mime, QSize size);

// Whether the encoder for mime writes rows of that layout as they are read (SaveRows).
bool EncodesRows(const QString& mime, QImage::Format rows);
// Save for a picture given as rows, which the encoder reads as it writes; only where EncodesRows.
// Rows that fail (a damaged source) give InvalidImage, and nothing is written.
SaveStatus SaveRows(RowReader& rows, const QString& path, const QString& mime, int* error = nullptr,
                    const PhotoMeta& carried = {});

// Byte-for-byte copy that replaces the target atomically, as Save does. A failure tells whether
// the source could not be read (or is no regular file) or the target could not be written.
Outcome CopyFile(const QString& from, const QString& to);

// Gives the owner write permission on an existing file ("archive only"); a link is left as it is.
void MakeWritable(const QString& path);

// True for names of the shape of the hidden temporary files that Save and CopyFile may leave when
// killed. The shape alone proves nothing: see IsOurStaleTemporary.
bool IsTemporaryName(const QString& fileName);

}  // namespace vorlanta::imaging
