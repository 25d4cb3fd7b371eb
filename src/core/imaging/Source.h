// A picture file opened for a run: its header measured, its bytes read, decoded as the run needs.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "formats/PictureTypes.h"
#include "imaging/RunContext.h"
#include "io/Outcome.h"
#include "picture/Picture.h"

namespace vorlanta::imaging {

class SourceFile;

// What the header of a picture file says its decode will be.
struct SourceHeader {
  Format kind = Format::Unknown;
  QSize size;
  int heldBits = 0;        // what the decode holds a pixel besides the picture (TypeHeader)
  qint64 heldBytes = 0;    // what it holds besides, whatever the size
  qint64 wholeBytes = 0;   // what it holds of the whole picture at any scale, in rows too
  bool region = false;     // a part decodes alone
  int orientation = 1;     // the file's EXIF orientation, 1 to 8
  bool deep = false;       // decoded at more than 8 bits a channel, and kept so
  bool wholeOnly = false;  // its type's rows are not given for it (TypeHeader)
  qint64 rowsBytes = 0;    // what reading its rows holds besides the reader's rows
  bool operator==(const SourceHeader& o) const {
    return kind == o.kind && size == o.size && heldBits == o.heldBits && heldBytes == o.heldBytes &&
           wholeBytes == o.wholeBytes && region == o.region && orientation == o.orientation &&
           deep == o.deep && wholeOnly == o.wholeOnly && rowsBytes == o.rowsBytes;
  }
};

// A picture file, opened once and read only through that one descriptor; decoding may then be
// asked for a reduced size.
// The source keeps the run's context it was opened in. When its PhotoPolicy applies the
// orientation, the source is the picture as seen: every size, region and decode refers to it, and decodes are
// turned after decoding. Otherwise everything refers to the stored picture.
class Source {
 public:
  Source() = default;
  // Opens the file without blocking (a named pipe or a device is refused, not waited for) and
  // reads its header alone; ReadBytes then reads the file into memory.
  // Without a run's context, as a viewer shows it: the default choices.
  static Source Open(const QString& path, const RunContext& run = RunContext());
  // Open and ReadBytes.
  static Source FromFile(const QString& path, const RunContext& run = RunContext());
  static Source FromMemory(QByteArray bytes, const RunContext& run = RunContext());
  // The run's context it was opened in.
  const RunContext& Run() const { return run_; }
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
  // Whether its decodes keep more than 8 bits a channel (16-bit pictures, see ToWorkingFormat):
  // what holds them counts 8 bytes a pixel.
  bool Deep() const { return header_.deep; }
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
  // rows that are decoded while they are read, for a route that reads them once, where the type's
  // reader gives them for the file (TypeHeader::rows); a region of a reader that reads none alone
  // is the part of its rows. Null for the others, and before ReadBytes: decode them whole.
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
  // The bytes of a copy of the file under the run's PhotoPolicy: the file's own, or,
  // where the run strips metadata or the position, the file with those taken out and its picture
  // data untouched (see formats/CopyEdit.h). Null when that edit cannot be made (a type or a layout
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
  // What the decoders are asked besides the stop: profiles applied only where the run keeps them.
  DecodeOptions Decoding() const { return DecodeOptions{run_.photo.UsesProfiles()}; }
  QSizeF FileResolution(const QByteArray& exif) const;
  // The handler of the source's type; for a source of no known type (one that is unreadable, or
  // refused since), a handler that declares nothing, so that asking it a capability is safe.
  const PictureType* Type() const;
  // Whether its reader gives rows (ReadsInRows, for a picture that is not turned).
  bool GivesRows() const;
  Picture InOutputColours(Picture picture) const;
  void Measured(SourceHeader header);

  RunContext run_;
  std::shared_ptr<const SourceFile> file_;  // until ReadBytes
  QByteArray bytes_;
  SourceHeader header_;
  int turn_ = 1;  // the orientation applied: the file's, or 1 when the policy keeps it stored
  Failure cause_ = Failure::NotAPicture;
  int error_ = 0;
  bool outputCarriesProfile_ = true;
  bool outputCarriesMetadata_ = true;
};

// Source::FromFile(path).Decode(): the full picture, or a null one when it cannot be read.
Picture Load(const QString& path, const RunContext& run = RunContext());

}  // namespace vorlanta::imaging
