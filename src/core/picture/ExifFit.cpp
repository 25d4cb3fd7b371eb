#include "picture/ExifFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace vorlanta::imaging {
namespace {

// Tags of the first directory and of the Exif directory that the fit reads or changes.
constexpr quint16 kImageWidth = 0x0100, kImageLength = 0x0101, kOrientation = 0x0112;
constexpr quint16 kStripOffsets = 0x0111, kStripByteCounts = 0x0117;
constexpr quint16 kThumbnailOffset = 0x0201, kThumbnailLength = 0x0202;
constexpr quint16 kExifIfd = 0x8769, kGpsIfd = 0x8825, kInteropIfd = 0xA005;
constexpr quint16 kPixelX = 0xA002, kPixelY = 0xA003;
constexpr quint16 kDateTimeOriginal = 0x9003, kAscii = 2;
constexpr quint16 kXResolution = 0x011A, kYResolution = 0x011B, kResolutionUnit = 0x0128;
constexpr quint16 kShort = 3, kLong = 4, kRational = 5;
constexpr int kInch = 2, kCentimetre = 3;

qint64 TypeSize(quint16 type) {
  static const qint64 sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  return type < std::size(sizes) ? sizes[type] : 0;
}

struct Entry {
  qint64 at;  // of the 12 bytes of the entry
  quint16 tag;
  quint16 type;
  quint32 count;
  qint64 valueAt;     // where the value lies (in the entry when it fits in 4 bytes)
  qint64 valueBytes;  // 0 for an unknown type
};

struct Ifd {
  qint64 at;
  std::vector<Entry> entries;
  qint64 End() const { return at + 2 + 12 * qint64(entries.size()) + 4; }
  qint64 NextAt() const { return End() - 4; }
  const Entry* Find(quint16 tag) const {
    for (const Entry& e : entries) {
      if (e.tag == tag) return &e;
    }
    return nullptr;
  }
};

struct Range {
  qint64 from;
  qint64 to;
};

class Block {
 public:
  explicit Block(QByteArray& bytes) : b_(bytes), size_(bytes.size()) {}
  bool Header() {
    if (size_ < 8) return false;
    const char* d = b_.constData();
    little_ = d[0] == 'I' && d[1] == 'I';
    if (!little_ && !(d[0] == 'M' && d[1] == 'M')) return false;
    return U16(2) == 42;
  }
  bool Within(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= size_ && n <= size_ - at; }
  quint16 U16(qint64 at) const {
    const auto* p = reinterpret_cast<const uchar*>(b_.constData() + at);
    return little_ ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
  }
  quint32 U32(qint64 at) const {
    const auto* p = reinterpret_cast<const uchar*>(b_.constData() + at);
    return little_ ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                   : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
  }
  void Put16(qint64 at, quint16 v) {
    uchar* p = reinterpret_cast<uchar*>(b_.data() + at);
    p[little_ ? 0 : 1] = uchar(v);
    p[little_ ? 1 : 0] = uchar(v >> 8);
  }
  void Put32(qint64 at, quint32 v) {
    for (int i = 0; i < 4; ++i)
      reinterpret_cast<uchar*>(b_.data() + at)[little_ ? i : 3 - i] = uchar(v >> (8 * i));
  }
  void Blank(Range r) {
    r.from = std::max<qint64>(r.from, 8);
    r.to = std::min(r.to, size_);
    if (r.from < r.to) std::memset(b_.data() + r.from, 0, size_t(r.to - r.from));
  }

  // The directory at the offset, all of it within the block; none when it is not.
  std::optional<Ifd> ReadIfd(qint64 at) const {
    if (at < 8 || !Within(at, 2)) return std::nullopt;
    const int n = U16(at);
    if (!Within(at + 2, 12 * qint64(n) + 4)) return std::nullopt;
    Ifd ifd{at, {}};
    ifd.entries.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
      Entry e;
      e.at = at + 2 + 12 * qint64(i);
      e.tag = U16(e.at);
      e.type = U16(e.at + 2);
      e.count = U32(e.at + 4);
      e.valueBytes = TypeSize(e.type) * qint64(e.count);
      e.valueAt = e.valueBytes <= 4 ? e.at + 8 : qint64(U32(e.at + 8));
      ifd.entries.push_back(e);
    }
    return ifd;
  }
  std::optional<Ifd> Pointed(const Ifd& from, quint16 tag) const {
    const Entry* e = from.Find(tag);
    return e && e->count == 1 ? ReadIfd(U32(e->at + 8)) : std::nullopt;
  }
  // The n-th number of an entry of SHORT or LONG values; none outside the block.
  std::optional<quint32> Number(const Entry& e, quint32 n) const {
    const qint64 size = e.type == kShort ? 2 : e.type == kLong ? 4 : 0;
    if (size == 0 || n >= e.count || !Within(e.valueAt + size * n, size)) return std::nullopt;
    return size == 2 ? quint32(U16(e.valueAt + 2 * n)) : U32(e.valueAt + 4 * n);
  }
  // A single SHORT or LONG becomes v; a SHORT too small for it becomes a LONG.
  void SetNumber(const Entry& e, quint32 v) {
    if (e.count != 1 || (e.type != kShort && e.type != kLong)) return;
    if (e.type == kShort && v <= 0xFFFF) {
      Put16(e.at + 8, quint16(v));
      Put16(e.at + 10, 0);
      return;
    }
    Put16(e.at + 2, kLong);
    Put32(e.at + 8, v);
  }
  // The directory, and the values stored outside it.
  std::vector<Range> Extent(const Ifd& ifd) const {
    std::vector<Range> ranges{{ifd.at, ifd.End()}};
    for (const Entry& e : ifd.entries) {
      if (e.valueBytes > 4) ranges.push_back({e.valueAt, e.valueAt + e.valueBytes});
    }
    return ranges;
  }
  // The end of what the directory holds, within the block.
  qint64 EndOf(const Ifd& ifd) const {
    qint64 end = 0;
    for (const Range& r : Extent(ifd)) {
      if (Within(r.from, r.to - r.from)) end = std::max(end, r.to);
    }
    return end;
  }
  // A directory's values, pictures and the directory itself, blanked.
  void BlankAll(const Ifd& ifd, std::initializer_list<std::pair<quint16, quint16>> dataAreas) {
    for (const auto& [offsetTag, lengthTag] : dataAreas) {
      const Entry* offsets = ifd.Find(offsetTag);
      const Entry* lengths = ifd.Find(lengthTag);
      if (!offsets || !lengths) continue;
      for (quint32 i = 0; i < offsets->count && i < lengths->count; ++i) {
        const std::optional<quint32> at = Number(*offsets, i), n = Number(*lengths, i);
        if (!at || !n) break;
        Blank({qint64(*at), qint64(*at) + qint64(*n)});
      }
    }
    for (const Range& r : Extent(ifd)) Blank(r);
  }
  // Removes the entries of the tag from their directory: the later ones move up, the
  // next-directory offset too.
  void RemoveEntry(Ifd& ifd, quint16 tag) {
    for (size_t i = 0; i < ifd.entries.size(); ++i) {
      if (ifd.entries[i].tag == tag) RemoveEntryAt(ifd, i--);
    }
  }
  void RemoveEntryAt(Ifd& ifd, size_t i) {
    const qint64 at = ifd.entries[i].at;
    const quint32 next = U32(ifd.NextAt());
    std::memmove(b_.data() + at, b_.data() + at + 12, size_t(ifd.NextAt() - at - 12));
    ifd.entries.erase(ifd.entries.begin() + qptrdiff(i));
    for (size_t j = i; j < ifd.entries.size(); ++j) ifd.entries[j].at -= 12;
    Put16(ifd.at, quint16(ifd.entries.size()));
    Put32(ifd.NextAt(), next);
    Blank({ifd.End(), ifd.End() + 12});
  }
  // The first Orientation entry that a reader takes (one SHORT or LONG) becomes a SHORT of value;
  // every other one (repeated, or of a count or type no reader takes) goes.
  void SetOrientation(Ifd& ifd, quint16 value) {
    bool set = false;
    for (size_t i = 0; i < ifd.entries.size(); ++i) {
      const Entry& e = ifd.entries[i];
      if (e.tag != kOrientation) continue;
      if (!set && e.count == 1 && (e.type == kShort || e.type == kLong)) {
        Put16(e.at + 2, kShort);
        Put16(e.at + 8, value);
        Put16(e.at + 10, 0);
        set = true;
        continue;
      }
      RemoveEntryAt(ifd, i--);
    }
  }
  // A single RATIONAL's value; none outside the block or over a zero.
  std::optional<double> Rational(const Entry* e) const {
    if (!e || e->type != kRational || e->count < 1 || !Within(e->valueAt, 8) || U32(e->valueAt + 4) == 0)
      return std::nullopt;
    return double(U32(e->valueAt)) / U32(e->valueAt + 4);
  }
  void SetRational(const Entry* e, double v) {
    if (!Rational(e)) return;
    // Whole numbers as they are, others to a thousandth.
    const bool whole = std::abs(v - std::round(v)) < 0.0005;
    const quint32 denominator = whole ? 1 : 1000;
    Put32(e->valueAt, quint32(std::llround(std::min(v * denominator, 4e9))));
    Put32(e->valueAt + 4, denominator);
  }
  void Truncate(qint64 keptEnd) {
    qint64 end = size_;
    while (end > keptEnd && b_.at(end - 1) == 0) --end;
    b_.truncate(end);
    size_ = end;
  }

 private:
  QByteArray& b_;
  qint64 size_;
  bool little_ = true;
};

}  // namespace

QByteArray FitExif(const QByteArray& exif, const ExifFit& fit) {
  QByteArray bytes = exif;
  Block block(bytes);
  if (!block.Header()) return {};
  std::optional<Ifd> ifd0 = block.ReadIfd(block.U32(4));
  if (!ifd0) return {};
  const std::optional<Ifd> ifd1 = block.ReadIfd(block.U32(ifd0->NextAt()));
  const std::optional<Ifd> exifIfd = block.Pointed(*ifd0, kExifIfd);
  const std::optional<Ifd> interop = exifIfd ? block.Pointed(*exifIfd, kInteropIfd) : std::nullopt;
  const std::optional<Ifd> gps = block.Pointed(*ifd0, kGpsIfd);

  // The thumbnail goes first: a damaged block may let it overlap what stays.
  if (ifd1) block.BlankAll(*ifd1, {{kThumbnailOffset, kThumbnailLength}, {kStripOffsets, kStripByteCounts}});
  block.Put32(ifd0->NextAt(), 0);
  if (fit.stripGps) {
    if (gps) block.BlankAll(*gps, {});
    block.RemoveEntry(*ifd0, kGpsIfd);
  }

  const auto set = [&](const std::optional<Ifd>& ifd, quint16 tag, int value) {
    if (const Entry* e = ifd ? ifd->Find(tag) : nullptr) block.SetNumber(*e, quint32(value));
  };
  if (fit.orientation >= 1 && fit.orientation <= 8) block.SetOrientation(*ifd0, quint16(fit.orientation));
  set(ifd0, kImageWidth, fit.made.width());
  set(ifd0, kImageLength, fit.made.height());
  set(exifIfd, kPixelX, fit.made.width());
  set(exifIfd, kPixelY, fit.made.height());
  if (!fit.dpi.isEmpty() && block.Rational(ifd0->Find(kXResolution)) &&
      block.Rational(ifd0->Find(kYResolution))) {
    block.SetRational(ifd0->Find(kXResolution), fit.dpi.width());
    block.SetRational(ifd0->Find(kYResolution), fit.dpi.height());
    set(ifd0, kResolutionUnit, kInch);
  }

  // Blanked bytes at the end are cut off, down to the end of what stays (the maker's notes are a
  // value of the Exif directory).
  qint64 keptEnd = block.EndOf(*ifd0);
  for (const std::optional<Ifd>* kept : {&exifIfd, &interop}) {
    if (*kept) keptEnd = std::max(keptEnd, block.EndOf(**kept));
  }
  if (gps && !fit.stripGps) keptEnd = std::max(keptEnd, block.EndOf(*gps));
  block.Truncate(keptEnd);
  return bytes;
}

QSizeF ExifResolution(const QByteArray& exif) {
  QByteArray bytes = exif;  // shared, never written
  Block block(bytes);
  if (!block.Header()) return {};
  const std::optional<Ifd> ifd0 = block.ReadIfd(block.U32(4));
  if (!ifd0) return {};
  const std::optional<double> x = block.Rational(ifd0->Find(kXResolution)),
                              y = block.Rational(ifd0->Find(kYResolution));
  const Entry* unitEntry = ifd0->Find(kResolutionUnit);
  const std::optional<quint32> unit = unitEntry ? block.Number(*unitEntry, 0) : std::optional<quint32>(kInch);
  if (!x || !y || !unit || (*unit != kInch && *unit != kCentimetre)) return {};
  const double perInch = *unit == kCentimetre ? 2.54 : 1.0;
  return QSizeF(*x * perInch, *y * perInch);
}

bool HasGps(const QByteArray& exif) {
  QByteArray bytes = exif;
  Block block(bytes);
  if (!block.Header()) return false;
  const std::optional<Ifd> ifd0 = block.ReadIfd(block.U32(4));
  return ifd0 && ifd0->Find(kGpsIfd);
}

QByteArray WithOrientation(const QByteArray& exif, int orientation) {
  QByteArray bytes = exif;
  Block block(bytes);
  if (!block.Header()) return exif;
  const std::optional<Ifd> ifd0 = block.ReadIfd(block.U32(4));
  const Entry* tag = ifd0 ? ifd0->Find(kOrientation) : nullptr;
  if (!tag) return exif;
  block.SetNumber(*tag, quint32(orientation));
  return bytes;
}

QString ExifDateTimeOriginal(const QByteArray& exif) {
  QByteArray bytes = exif;
  Block block(bytes);
  if (!block.Header()) return {};
  const std::optional<Ifd> ifd0 = block.ReadIfd(block.U32(4));
  const std::optional<Ifd> photo = ifd0 ? block.Pointed(*ifd0, kExifIfd) : std::nullopt;
  const Entry* tag = photo ? photo->Find(kDateTimeOriginal) : nullptr;
  if (!tag || tag->type != kAscii || !block.Within(tag->valueAt, tag->valueBytes)) return {};
  const QByteArray text = bytes.mid(tag->valueAt, tag->valueBytes);
  return QString::fromLatin1(text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'))).trimmed();
}

}  // namespace vorlanta::imaging
