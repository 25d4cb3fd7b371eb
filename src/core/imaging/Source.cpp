#include "imaging/Source.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "imaging/Carried.h"
#include "io/AtomicFile.h"
#include "io/FileBeginning.h"
#include "io/Outcome.h"
#include "io/SourceFile.h"
#include "picture/ColourProfile.h"
#include "picture/ExifFit.h"
#include "picture/MemoryBudget.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"
#include "picture/Picture.h"
#include "picture/PixelFormat.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

// Files are read into memory whole; nothing this large is a picture the program can decode.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// How much of the shrinking a high-quality draw from a reduced decode must still do itself.
constexpr double kDrawnShrink = 2.0;

// A side of n pixels decoded at eighths / 8, as libjpeg rounds it.
int ScaledSide(int n, int eighths) { return int((qint64(n) * eighths + 7) / 8); }

bool WithinLimit(QSize size) {
  return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxPixels;
}

// What the decode of the file will be, from its header alone (the device reads what it needs).
SourceHeader Measure(QIODevice& device) {
  SourceHeader header;
  if (!device.seek(0)) return header;
  const PictureType* type = TypeOf(SniffFormat(device.peek(64)));
  if (!type || !type->decoder.measure) return header;
  const std::optional<TypeHeader> measured = type->decoder.measure(device);
  if (!measured) return header;
  header.size = measured->size;
  header.heldBits = measured->heldBits;
  header.heldBytes = measured->heldBytes;
  header.wholeBytes = measured->wholeBytes;
  header.region = measured->region && type->decoder.decodeRegion;
  header.deep = measured->deep;
  header.wholeOnly = measured->wholeOnly;
  header.rowsBytes = measured->rowsBytes;
  if (!WithinLimit(header.size)) return header;
  header.kind = type->format;
  if (const auto orientation = type->decoder.orientation) header.orientation = orientation(device);
  return header;
}

SourceHeader Measure(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  return Measure(buffer);
}

// Rows turned to sRGB through a transform as they are read.
class SrgbRows : public RowReader {
 public:
  SrgbRows(std::unique_ptr<RowReader> in, std::shared_ptr<const SrgbTransform> transform)
      : in_(std::move(in)), transform_(std::move(transform)), row_(size_t(in_->Size().width())) {}
  QSize Size() const override { return in_->Size(); }
  QImage::Format Format() const override { return in_->Format(); }
  bool Finish() override { return in_->Finish(); }
  const uchar* Row(int y) override {
    if (y == last_) return reinterpret_cast<const uchar*>(row_.data());
    const uchar* line = in_->Row(y);
    if (!line) return nullptr;
    std::memcpy(row_.data(), line, row_.size() * sizeof(QRgb));
    transform_->Convert(row_.data(), row_.data(), int(row_.size()));
    last_ = y;
    return reinterpret_cast<const uchar*>(row_.data());
  }

 private:
  std::unique_ptr<RowReader> in_;
  std::shared_ptr<const SrgbTransform> transform_;
  std::vector<QRgb> row_;
  int last_ = -1;
};

// The rows of a part of another reader's picture, for a reader that reads no part alone.
class PartRows : public RowReader {
 public:
  PartRows(std::unique_ptr<RowReader> in, const QRect& part) : in_(std::move(in)), part_(part) {}
  QSize Size() const override { return part_.size(); }
  QImage::Format Format() const override { return in_->Format(); }
  bool Finish() override { return in_->Finish(); }
  const uchar* Row(int y) override {
    const uchar* line = in_->Row(part_.top() + y);
    return line ? line + size_t(part_.left()) * 4 : nullptr;
  }

 private:
  std::unique_ptr<RowReader> in_;
  const QRect part_;
};

qint64 Area(QSize size) { return qint64(qMax(size.width(), 0)) * qMax(size.height(), 0); }

}  // namespace

void Source::Refuse(Failure cause, int error) {
  header_ = SourceHeader();
  turn_ = 1;
  file_.reset();
  bytes_.clear();
  cause_ = cause;
  error_ = error;
}

// A header beyond the limits is too large; any other that the measure did not take is no picture.
void Source::Measured(SourceHeader header) {
  const bool large = header.kind == Format::Unknown && header.size.width() > 0 && header.size.height() > 0;
  header_ = header;
  turn_ = run_.photo.applyOrientation ? header.orientation : 1;
  cause_ = header.kind != Format::Unknown ? Failure::None : large ? Failure::TooLarge : Failure::NotAPicture;
}

Source Source::Open(const QString& path, const RunContext& run) {
  Source source;
  source.run_ = run;
  int error = 0;
  std::shared_ptr<const SourceFile> file = SourceFile::Open(path, &error);
  if (!file) {
    source.Refuse(error != 0 ? Failure::CannotRead : Failure::NotAPicture, error);
    return source;
  }
  if (file->Bytes() > kMaxFileBytes) {
    source.Refuse(Failure::TooLarge);
    return source;
  }
  SourceFileDevice device(file);
  source.Measured(Measure(device));
  // Kept also when it holds no picture: some routines copy such a file as it is.
  source.file_ = std::move(file);
  return source;
}

Source Source::FromFile(const QString& path, const RunContext& run) {
  Source source = Open(path, run);
  source.ReadBytes();
  return source;
}

Source Source::FromMemory(QByteArray bytes, const RunContext& run) {
  Source source;
  source.run_ = run;
  source.Measured(Measure(bytes));
  if (source.IsReadable()) source.bytes_ = std::move(bytes);
  return source;
}

bool Source::ReadBytes() {
  if (!bytes_.isNull()) return true;
  if (!file_) return false;
  const qint64 size = file_->Bytes();
  QByteArray bytes = file_->Read(0, size);
  if (bytes.size() < size && bytes.isEmpty() && size > 0) {
    Refuse(Failure::CannotRead, errno);
    return false;
  }
  file_.reset();
  // The file may have been rewritten since its header was measured: what is decoded must be what
  // the memory was reserved for.
  if (bytes.size() != size || !(Measure(bytes) == header_)) {
    Refuse(Failure::NotAPicture);
    return false;
  }
  if (bytes.isNull()) bytes = QByteArray("");  // an empty file, read
  bytes_ = std::move(bytes);
  return true;
}

qint64 Source::FileBytes() const { return file_ ? file_->Bytes() : bytes_.size(); }

bool Source::IsReadable() const { return header_.kind != Format::Unknown; }
QSize Source::Size() const { return IsReadable() ? SeenSize(header_.size, turn_) : QSize(0, 0); }
Format Source::Kind() const { return header_.kind; }

qint64 Source::MemoryAt(int eighths) const {
  if (!IsReadable()) return 0;
  const QSize decoded = SizeAt(eighths);
  // The decoder's own format and buffers, then the working copy.
  return header_.heldBytes + header_.wholeBytes +
         Area(decoded) * (header_.heldBits / 8 + WorkingPixelBytes(header_.deep)) + TurnMemory(decoded);
}

// A turned decode is copied once more; a stored one is not.
qint64 Source::TurnMemory(QSize decoded) const {
  return turn_ == 1 ? 0 : Area(decoded) * WorkingPixelBytes(header_.deep);
}

const PictureType* Source::Type() const {
  static const PictureType kNone;
  const PictureType* type = TypeOf(header_.kind);
  return type ? type : &kNone;
}

QSize Source::SizeAt(int eighths) const {
  if (!IsReadable()) return QSize(0, 0);
  if (!Type()->decoder.decodeScaled) return Size();
  eighths = std::clamp(eighths, 1, 8);
  const QSize stored(ScaledSide(header_.size.width(), eighths), ScaledSide(header_.size.height(), eighths));
  return SeenSize(stored, turn_);
}

qint64 Source::DecodeMemory(QSize atLeast) const { return MemoryAt(ReductionFor(atLeast)); }
qint64 Source::DecodeForQualityMemory(QSizeF drawnSize) const {
  return MemoryAt(ReductionForQuality(drawnSize));
}
QSize Source::DecodedSize(QSize atLeast) const { return SizeAt(ReductionFor(atLeast)); }
QSize Source::DecodedSizeForQuality(QSizeF drawnSize) const { return SizeAt(ReductionForQuality(drawnSize)); }

QByteArray Source::CopyBytes() const {
  const PhotoPolicy& policy = run_.photo;
  if (bytes_.isNull() || policy.CopiesWhole()) return bytes_;
  CopyEdit edit;
  edit.all = !policy.keepMetadata;
  // The turn stays with the pixels, so that the copy shows as its source.
  edit.orientation = header_.orientation;
  edit.stored = header_.size;
  // A file of no known type has no handler (and its copy no edit).
  if (edit.all && Type()->copyStatesResolution) edit.dpi = Meta().dpi;
  if (!edit.all) edit.carried = FittedMetadata(Meta(), {header_.size, 0, true});
  const QByteArray edited = EditedCopy(bytes_, header_.kind, edit);
  if (edited.isNull() || edited == bytes_) return edited.isNull() ? QByteArray() : bytes_;
  // The edit must leave the picture that was measured.
  const Source check = FromMemory(edited, run_);
  const bool same =
      check.IsReadable() && check.header_.kind == header_.kind && check.header_.size == header_.size;
  return same ? edited : QByteArray();
}

qint64 Source::CopyMemory() const { return run_.photo.CopiesWhole() ? 0 : 2 * FileBytes(); }

// A decode that alone exceeds the memory budget is refused before anything is allocated.
bool Source::FitsBudget(int eighths) const { return MemoryAt(eighths) <= run_.Budget().Capacity(); }

Picture Source::Decode(QSize atLeast) const { return DecodeAt(ReductionFor(atLeast)); }

int Source::ReductionFor(QSize atLeast) const {
  // The largest reduction (1/2, 1/4, 1/8) that still leaves atLeast: these are libjpeg's fastest.
  if (!IsReadable() || !Type()->decoder.decodeScaled || atLeast.width() <= 0 || atLeast.height() <= 0)
    return 8;
  atLeast = SeenSize(atLeast, turn_);  // in the stored picture's sides
  const QSize size = header_.size;
  for (int e = 1; e < 8; e *= 2) {
    if (ScaledSide(size.width(), e) >= atLeast.width() && ScaledSide(size.height(), e) >= atLeast.height())
      return e;
  }
  return 8;
}

Picture Source::DecodeAt(int eighths) const { return Seen(StoredAt(eighths, false)); }

Picture Source::DecodeForViewing(QSize atLeast) const { return Seen(StoredAt(ReductionFor(atLeast), true)); }

qint64 Source::RegionMemory(const QRect& region) const {
  if (!IsReadable() || !header_.region) return 0;
  return header_.wholeBytes + Area(region.size()) * (header_.heldBits / 8 + WorkingPixelBytes(header_.deep)) +
         TurnMemory(region.size());
}

Picture Source::DecodeRegion(const QRect& region) const {
  if (RegionMemory(region) <= 0 || bytes_.isNull()) return {};
  if (RegionMemory(region) > run_.Budget().Capacity()) return {};
  const QRect stored = StoredRect(region, header_.size, turn_);
  QImage pixels = Type()->decoder.decodeRegion(bytes_, stored, Decoding(), run_.stop);
  if (pixels.isNull()) return {};
  return Seen(InOutputColours(Picture(std::move(pixels), stored.size())));
}

// The decode in the stored orientation: a JPEG at eighths / 8, any other picture in full.
Picture Source::StoredAt(int eighths, bool acceptTruncated) const {
  if (!IsReadable() || bytes_.isNull() || !FitsBudget(eighths)) return {};
  if (!Type()->decoder.decodeScaled) {
    QImage pixels = Type()->decoder.decode(bytes_, Decoding(), run_.stop);
    // The measured size is the picture's one size, which every job computes with: a full decode
    // that comes out at another size is refused rather than passed on.
    if (pixels.isNull() || pixels.size() != header_.size) return {};
    // What the header did not say is deep is held at 8 bits, as its memory was counted.
    if (!header_.deep) pixels = ToEightBits(std::move(pixels));
    return InOutputColours(Picture(std::move(pixels), header_.size));
  }
  QImage pixels = Type()->decoder.decodeScaled(bytes_, eighths, acceptTruncated, Decoding(), run_.stop);
  if (pixels.isNull()) return {};
  const QSize size = header_.size;
  if (eighths == 8 && pixels.size() != size) return {};
  const QRectF extent(0, 0, size.width() * eighths / 8.0, size.height() * eighths / 8.0);
  return InOutputColours(Picture(std::move(pixels), size, extent));
}

// The stored picture turned: its pixels, its size, and where it lies in the pixels (a reduced
// decode's partial blocks end up at the seen right or bottom, or at its left or top).
Picture Source::Seen(Picture stored) const {
  if (turn_ == 1 || stored.IsNull()) return stored;
  const QSizeF box(stored.Pixels().size());
  const QRectF extent = SeenRect(stored.Extent(), box, turn_);
  const QSize size = SeenSize(stored.Size(), turn_);
  QImage pixels = Oriented(std::move(stored.Pixels()), turn_);
  if (pixels.isNull()) return {};
  return Picture(std::move(pixels), size, extent);
}

int Source::ReductionForQuality(QSizeF drawnSize) const {
  if (!IsReadable() || !Type()->decoder.decodeScaled || !(drawnSize.width() > 0) || !(drawnSize.height() > 0))
    return 8;
  drawnSize = SeenSize(drawnSize, turn_);  // in the stored picture's sides
  // libjpeg scales by any M/8. Its reduction is a cruder filter than the bicubic draw, so the draw
  // keeps a factor of at least kDrawnShrink to do (measured on photographs against a Catmull-Rom
  // resize of the full decode: see bench/README.md). Only 1/8, 2/8, 4/8 and 8/8 have SIMD code: the
  // next of them up decodes faster than 3/8, 5/8, 6/8 or 7/8 and leaves the draw more to shrink,
  // which costs less than it saves (measured by bench/tools/HqScales.cpp) and loses no quality.
  static constexpr int kFastestAtLeast[9] = {1, 1, 2, 4, 4, 8, 8, 8, 8};
  const QSize size = header_.size;
  for (int e = 1; e < 8; ++e) {
    if (size.width() * e / 8.0 >= kDrawnShrink * drawnSize.width() &&
        size.height() * e / 8.0 >= kDrawnShrink * drawnSize.height())
      return kFastestAtLeast[e];
  }
  return 8;
}

Picture Source::DecodeForQuality(QSizeF drawnSize) const { return DecodeAt(ReductionForQuality(drawnSize)); }

Picture Source::DecodeForQualityStored(QSizeF drawnSize) const {
  return StoredAt(ReductionForQuality(drawnSize), false);
}

// A JPEG's rows come as they are stored: a picture to be turned, and every other reader, decodes
// whole.
bool Source::ReadsInRows() const { return GivesRows() && turn_ == 1; }

bool Source::GivesRows() const { return IsReadable() && Type()->decoder.rows && !header_.wholeOnly; }

// What the reader keeps of the whole picture (a progressive JPEG's coefficients), a row of the
// output and the reader's own rows of the output's width.
qint64 Source::RowsMemoryAt(int eighths, int width, bool stored) const {
  if (!ReadsInRows() && !(stored && GivesRows())) return MemoryAt(eighths);
  return header_.wholeBytes + header_.rowsBytes +
         qint64(qMax(SizeAt(eighths).width(), width)) * 4 * Type()->decoder.rowsHeld;
}

PictureRows Source::RowsAt(int eighths, const QRect& region, bool stored) const {
  if (!(ReadsInRows() || (stored && GivesRows())) || bytes_.isNull() || !IsReadable()) return {};
  if (RowsMemoryAt(eighths, region.width(), stored) > run_.Budget().Capacity()) return {};
  // An RGB profile that does not go with the pixels is applied row by row, as InOutputColours
  // applies it to a whole decode; any other profile to apply needs the whole picture.
  std::shared_ptr<const SrgbTransform> toSrgb;
  const QByteArray icc = IccProfile();
  if (run_.photo.UsesProfiles() && ProfileUseFor(icc, outputCarriesProfile_) == ProfileUse::Applied) {
    toSrgb = SrgbTransform::ForProfile(icc, SrgbTransform::Input::Bgra8);
    if (!toSrgb) return {};
  }
  PictureRows rows;
  rows.rows = Type()->decoder.rows(bytes_, eighths, region, Decoding(), run_.stop);
  if (!rows.rows) return {};
  if (toSrgb) rows.rows = std::make_unique<SrgbRows>(std::move(rows.rows), std::move(toSrgb));
  rows.size = region.isEmpty() ? header_.size : region.size();
  rows.extent = region.isEmpty() ? QRectF(0, 0, header_.size.width() * eighths / 8.0,
                                          header_.size.height() * eighths / 8.0)
                                 : QRectF(QPointF(0, 0), QSizeF(region.size()));
  return rows;
}

PictureRows Source::Rows(QSize atLeast) const { return RowsAt(ReductionFor(atLeast), QRect()); }
PictureRows Source::RowsForQuality(QSizeF drawnSize) const {
  return RowsAt(ReductionForQuality(drawnSize), QRect());
}
PictureRows Source::RowsForQualityStored(QSizeF drawnSize) const {
  return RowsAt(ReductionForQuality(drawnSize), QRect(), true);
}
PictureRows Source::RowsOfRegion(const QRect& region) const {
  if (region.isEmpty()) return {};
  if (header_.region) return RowsAt(8, region);
  // A reader that reads no part alone: the part of each of its rows.
  if (!QRect(QPoint(0, 0), header_.size).contains(region)) return {};
  PictureRows rows = RowsAt(8, QRect());
  if (rows.IsNull()) return rows;
  rows.rows = std::make_unique<PartRows>(std::move(rows.rows), region);
  rows.size = region.size();
  rows.extent = QRectF(QPointF(0, 0), QSizeF(region.size()));
  return rows;
}

qint64 Source::RowsMemory(QSize atLeast) const { return RowsMemoryAt(ReductionFor(atLeast), 0); }
qint64 Source::RowsForQualityMemory(QSizeF drawnSize) const {
  return RowsMemoryAt(ReductionForQuality(drawnSize), 0);
}
qint64 Source::RowsForQualityStoredMemory(QSizeF drawnSize) const {
  return RowsMemoryAt(ReductionForQuality(drawnSize), 0, true);
}
qint64 Source::RowsOfRegionMemory(const QRect& region) const {
  if (!ReadsInRows()) return MemoryAt(8);
  return RowsMemoryAt(8, region.width());
}

Picture Load(const QString& path, const RunContext& run) { return Source::FromFile(path, run).Decode(); }

PhotoMeta Source::Meta() const {
  const PictureType* type = TypeOf(header_.kind);
  if (bytes_.isEmpty() || !type) return {};
  PhotoMeta meta;
  if (type->decoder.meta && outputCarriesMetadata_) meta = type->decoder.meta(bytes_);
  meta.orientation = header_.orientation;  // what the header said, whatever the run applies
  meta.icc = IccProfile();
  meta.dpi = FileResolution(meta.exif);
  // The resolution goes into outputs that hold no EXIF too: a file that states it in its EXIF alone
  // (WebP, AVIF, HEIC, a JPEG without a density) has it read for that.
  if (meta.dpi.isEmpty() && !outputCarriesMetadata_ && type->decoder.meta)
    meta.dpi = FileResolution(type->decoder.meta(bytes_).exif);
  return meta;
}

// In dots per inch: the type's own header's (a JPEG's JFIF density, a PNG's pHYs, a TIFF's or a
// BMP's resolution), else the EXIF's (exif: the block read from the file, where it was); empty
// when the file states none, or only an aspect ratio.
QSizeF Source::FileResolution(const QByteArray& exif) const {
  const QSizeF own = Type()->decoder.resolution ? Type()->decoder.resolution(bytes_) : QSizeF();
  return own.isEmpty() ? ExifResolution(exif) : own;
}

void Source::DecodeFor(const PictureType* target) {
  outputCarriesProfile_ = target && target->iccProfile && !run_.photo.toSrgb;
  // The metadata reader of some types takes a lock that all calls share: read only what is carried.
  outputCarriesMetadata_ = target && CarriesMetadata(*target, run_.photo);
}

QByteArray Source::IccProfile() const {
  const PictureType* type = TypeOf(header_.kind);
  if (bytes_.isEmpty() || !type || !type->decoder.icc) return {};
  return type->decoder.icc(bytes_);
}

// Decoders give the file's own colours (CMYK already through its profile): here an RGB or grey
// profile is applied where it does not go with the pixels. A profile that cannot be applied
// leaves them as they are.
Picture Source::InOutputColours(Picture picture) const {
  const QByteArray icc = IccProfile();
  if (run_.photo.UsesProfiles() && ProfileUseFor(icc, outputCarriesProfile_) == ProfileUse::Applied)
    ConvertToSrgb(picture.Pixels(), icc);
  return picture;
}

}  // namespace vorlanta::imaging
