// A TIFF's directories edited where they stand: the entries that go are removed from their
// directory and their values blanked, the pixels and every other offset staying as they are.
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "formats/CopyEdit.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

constexpr quint16 kOrientation = 0x0112, kXmp = 0x02BC, kIptc = 0x83BB, kPhotoshop = 0x8649;
constexpr quint16 kExifIfd = 0x8769, kGpsIfd = 0x8825, kInteropIfd = 0xA005;
// Bounds the walk along the chain of directories; a file with more pages is refused as a whole.
constexpr int kMaxPages = 10000;

// What lays out and defines the pixels of a page: all that a copy without metadata keeps (and the
// orientation where the run shows pictures turned).
bool DefinesPixels(quint16 tag) {
  static const quint16 tags[] = {
      0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
      0x0111, 0x0115, 0x0116, 0x0117, 0x0118, 0x0119, 0x011A, 0x011B, 0x011C, 0x011E, 0x011F,
      0x0120, 0x0121, 0x0122, 0x0123, 0x0124, 0x0125, 0x0128, 0x0129, 0x012D, 0x013D, 0x013E,
      0x013F, 0x0140, 0x0141, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A, 0x014C, 0x014D, 0x014E,
      0x0150, 0x0152, 0x0153, 0x0154, 0x0155, 0x0156, 0x015B, 0x0200, 0x0201, 0x0202, 0x0203,
      0x0205, 0x0206, 0x0207, 0x0208, 0x0209, 0x0211, 0x0212, 0x0213, 0x0214, 0x828D, 0x828E};
  return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Bytes of one value, indexed by the TIFF type number. An unknown type gives 0, so its entry
// counts as inline and no range outside the directory is kept or blanked for it.
qint64 TypeSize(quint16 type) {
  static const qint64 sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  return type < std::size(sizes) ? sizes[type] : 0;
}

// One 12-byte directory entry: tag, type, count, then either the value itself or its offset. at is
// where the entry stands in the file; valueAt is at + 8 for a value of up to 4 bytes, else the
// stored offset.
struct Entry {
  qint64 at;
  quint16 tag, type;
  quint32 count;
  qint64 valueAt, valueBytes;
  bool Inline() const { return valueBytes <= 4; }
};

// Half-open: to is the first byte after the range.
struct Range {
  qint64 from, to;
};

// Numbers read and written in the file's own byte order. It works on the caller's array by
// reference, and U16, U32 and the Put methods check no bounds, so the position must be known to
// lie within the file.
class Tiff {
 public:
  explicit Tiff(QByteArray& b) : b_(b) {}
  bool Header() {
    if (b_.size() < 8) return false;
    little_ = b_.startsWith("II");
    // The byte order has to be set before the 42 is read. BigTIFF carries 43 there and is refused.
    return (little_ || b_.startsWith("MM")) && U16(2) == 42;
  }
  qint64 Size() const { return b_.size(); }
  // Compares n with what is left instead of adding it to at, so large numbers cannot overflow.
  bool Within(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= Size() && n <= Size() - at; }
  quint16 U16(qint64 at) const {
    const char* p = b_.constData() + at;
    return little_ ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
  }
  quint32 U32(qint64 at) const {
    const char* p = b_.constData() + at;
    return little_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
  }
  void Put16(qint64 at, quint16 v) {
    little_ ? qToLittleEndian(v, b_.data() + at) : qToBigEndian(v, b_.data() + at);
  }
  void Put32(qint64 at, quint32 v) {
    little_ ? qToLittleEndian(v, b_.data() + at) : qToBigEndian(v, b_.data() + at);
  }
  // The directory's entries, all within the file; none when it is not.
  std::optional<std::vector<Entry>> Read(qint64 at) const {
    if (at < 8 || !Within(at, 2)) return std::nullopt;
    const int n = U16(at);
    // A directory is a 2-byte count, 12 bytes an entry and the 4-byte offset of the next one: 3
    // entries need 42 bytes. The value offsets are not checked here.
    if (!Within(at + 2, 12 * qint64(n) + 4)) return std::nullopt;
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) {
      Entry e{at + 2 + 12 * qint64(i), 0, 0, 0, 0, 0};
      e.tag = U16(e.at);
      e.type = U16(e.at + 2);
      e.count = U32(e.at + 4);
      e.valueBytes = TypeSize(e.type) * qint64(e.count);
      e.valueAt = e.Inline() ? e.at + 8 : qint64(U32(e.at + 8));
      entries.push_back(e);
    }
    return entries;
  }
  // The n-th number of a SHORT or LONG entry.
  std::optional<qint64> Number(const Entry& e, quint32 i) const {
    // Type 13, a directory offset, is read like a LONG; other types give no value.
    const qint64 size = e.type == 3 ? 2 : e.type == 4 || e.type == 13 ? 4 : 0;
    if (size == 0 || i >= e.count || !Within(e.valueAt + size * i, size)) return std::nullopt;
    return size == 2 ? qint64(U16(e.valueAt + 2 * i)) : qint64(U32(e.valueAt + 4 * i));
  }
  QByteArray Value(const Entry& e) const {
    return Within(e.valueAt, e.valueBytes) ? b_.mid(e.valueAt, e.valueBytes) : QByteArray();
  }

  QByteArray& b_;
  bool little_ = true;
};

// Works in passes that must keep their order: collect the pages and the ranges to keep, edit the
// directories while queueing ranges to blank, then blank.
class Editor {
 public:
  Editor(QByteArray& bytes, const CopyEdit& edit) : t_(bytes), edit_(edit) {}

  bool Run() {
    if (!t_.Header()) return false;
    // Every page first: what any page keeps (its pixels, its directory) is never blanked.
    std::set<qint64> seen;
    // The step reads the next offset behind the entries, which is within the file because Read has
    // accepted this directory by then. An offset met twice means a loop and refuses the file.
    for (qint64 at = t_.U32(4); at != 0; at = t_.U32(at + 2 + 12 * qint64(t_.U16(at)))) {
      if (!seen.insert(at).second || seen.size() > kMaxPages) return false;
      const auto entries = t_.Read(at);
      if (!entries) return false;
      pages_.push_back({at, *entries});
      Protect(at, *entries);
    }
    if (pages_.empty()) return false;
    for (Page& page : pages_) {
      if (!Edit(page)) return false;
    }
    // Zeroing waits until all pages are edited, since Remove and BlankDirectory still follow
    // pointers through bytes that are queued.
    for (const Range& r : blank_) Blank(r);
    return true;
  }

 private:
  struct Page {
    qint64 at;
    std::vector<Entry> entries;
  };

  // With all set, only the pixel tags stay, plus the orientation entry when edit_.orientation is
  // not 1. Otherwise only the GPS and Photoshop entries go here; Edit decides about XMP and IPTC.
  bool Keeps(const Entry& e) const {
    if (edit_.all) return DefinesPixels(e.tag) || (e.tag == kOrientation && edit_.orientation != 1);
    return e.tag != kGpsIfd && e.tag != kPhotoshop;
  }

  void Protect(qint64 at, const std::vector<Entry>& entries) {
    // The whole directory as it stands before editing: one at 8 with 3 entries keeps bytes 8 to
    // 50.
    kept_.push_back({at, at + 2 + 12 * qint64(entries.size()) + 4});
    for (const Entry& e : entries) {
      if (!Keeps(e)) continue;
      // The old XMP or IPTC value is left unprotected so that its bytes can be blanked once it is
      // replaced or dropped.
      const bool replaced = !edit_.all && (e.tag == kXmp || e.tag == kIptc);
      if (!e.Inline() && !replaced) kept_.push_back({e.valueAt, e.valueAt + e.valueBytes});
      // Strips and tiles, and an old JPEG's stream.
      for (const auto& [offsets, counts] :
           {std::pair{0x0111, 0x0117}, std::pair{0x0144, 0x0145}, std::pair{0x0201, 0x0202}}) {
        if (e.tag != offsets) continue;
        for (const Entry& c : entries) {
          if (c.tag != counts) continue;
          // Offsets and byte counts pair up by index, as far as the shorter list goes.
          for (quint32 i = 0; i < e.count && i < c.count; ++i) {
            const auto from = t_.Number(e, i), n = t_.Number(c, i);
            if (from && n) kept_.push_back({*from, *from + *n});
          }
        }
      }
    }
  }

  // Blanks a directory pointed to by a removed entry, and what it points to in turn.
  void BlankDirectory(qint64 at, int depth) {
    const auto entries = t_.Read(at);
    // The depth limit ends the recursion when directories point at each other in a circle.
    if (!entries || depth > 4) return;
    blank_.push_back({at, at + 2 + 12 * qint64(entries->size()) + 4});
    for (const Entry& e : *entries) {
      if (!e.Inline()) blank_.push_back({e.valueAt, e.valueAt + e.valueBytes});
      if ((e.tag == kInteropIfd || e.tag == kGpsIfd) && e.count == 1 && t_.Within(e.valueAt, 4))
        BlankDirectory(t_.U32(e.valueAt), depth + 1);
    }
  }

  // Only queues the value and any directory behind it; the entry itself disappears when Edit
  // closes up the directory.
  void Remove(const Entry& e) {
    if (!e.Inline()) blank_.push_back({e.valueAt, e.valueAt + e.valueBytes});
    if ((e.tag == kExifIfd || e.tag == kGpsIfd) && e.count == 1 && t_.Within(e.valueAt, 4))
      BlankDirectory(t_.U32(e.valueAt), 0);
  }

  // The entry's value becomes data (of its own type's unit): where it stood when it fits, else
  // after the end of the file.
  void Replace(Entry& e, QByteArray data) {
    // At least 1, so that an unknown type does not divide by zero. For a LONG entry, 10 bytes are
    // padded to 12 and the count becomes 3.
    const qint64 unit = std::max<qint64>(TypeSize(e.type), 1);
    while (data.size() % unit) data += '\0';
    const qint64 count = data.size() / unit;
    if (data.size() <= 4) {
      // A value of 4 bytes or fewer must sit in the entry itself, because readers take the field
      // as the value and not as an offset.
      data.resize(4, '\0');
      if (!e.Inline()) blank_.push_back({e.valueAt, e.valueAt + e.valueBytes});
      std::memcpy(t_.b_.data() + e.at + 8, data.constData(), 4);
    } else if (data.size() <= e.valueBytes && !e.Inline() && t_.Within(e.valueAt, e.valueBytes)) {
      std::memcpy(t_.b_.data() + e.valueAt, data.constData(), size_t(data.size()));
      // The rest of the old value goes: 30 bytes written over 40 leave the last 10 to blank.
      blank_.push_back({e.valueAt + data.size(), e.valueAt + e.valueBytes});
    } else {
      if (!e.Inline()) blank_.push_back({e.valueAt, e.valueAt + e.valueBytes});
      // TIFF wants values at even offsets. The offset is stored before the data is appended, while
      // the file's size is still where the data will begin.
      if (t_.Size() % 2) t_.b_ += '\0';
      t_.Put32(e.at + 8, quint32(t_.Size()));
      t_.b_ += data;
    }
    // Changes only the bytes in the file, not the numbers in e; that is enough, as Edit moves
    // entries by their raw bytes.
    t_.Put32(e.at + 4, quint32(count));
  }

  bool Edit(Page& page) {
    std::vector<Entry> staying;
    for (Entry& e : page.entries) {
      if (!Keeps(e)) {
        Remove(e);
        continue;
      }
      if (!edit_.all && (e.tag == kXmp || e.tag == kIptc)) {
        const QByteArray value = e.tag == kXmp ? edit_.carried.xmp : edit_.carried.iptc;
        if (value.isEmpty()) {
          Remove(e);
          continue;
        }
        // An unchanged value is left where it is.
        if (t_.Value(e) != value) Replace(e, value);
      }
      staying.push_back(e);
    }
    if (staying.size() == page.entries.size()) return true;
    // The staying entries move up, each of its 12 bytes as it is (values in the entry too).
    const qint64 next = t_.U32(page.at + 2 + 12 * qint64(page.entries.size()));
    // Gathered in a buffer after all replacements, so the moved bytes carry the new counts and
    // offsets.
    QByteArray moved;
    for (const Entry& e : staying) moved += t_.b_.mid(e.at, 12);
    std::memcpy(t_.b_.data() + page.at + 2, moved.constData(), size_t(moved.size()));
    t_.Put16(page.at, quint16(staying.size()));
    const qint64 nextAt = page.at + 2 + 12 * qint64(staying.size());
    t_.Put32(nextAt, quint32(next));
    // Clears the freed end, which Blank would spare since the old directory is protected. With 5
    // entries at 8 and 2 removed, the next offset moves from 70 to 46 and bytes 50 to 74 become
    // zero.
    std::memset(t_.b_.data() + nextAt + 4, 0, size_t(12 * (page.entries.size() - staying.size())));
    return true;
  }

  // Zeroes the range, less whatever stays.
  void Blank(Range r) {
    // The 8-byte header is never zeroed, and a range running past the end is cut there.
    r.from = std::max<qint64>(r.from, 8);
    r.to = std::min(r.to, t_.Size());
    // Each kept range cuts the parts that remain: 100 to 200 less 120 to 150 leaves 100 to 120 and
    // 150 to 200.
    std::vector<Range> parts{r};
    for (const Range& k : kept_) {
      std::vector<Range> left;
      for (const Range& p : parts) {
        if (k.to <= p.from || k.from >= p.to) {
          left.push_back(p);
          continue;
        }
        if (p.from < k.from) left.push_back({p.from, k.from});
        if (k.to < p.to) left.push_back({k.to, p.to});
      }
      parts = left;
    }
    for (const Range& p : parts) {
      // A range that starts past the end of the file is inverted by the clamping and is skipped.
      if (p.from < p.to) std::memset(t_.b_.data() + p.from, 0, size_t(p.to - p.from));
    }
  }

  Tiff t_;
  const CopyEdit& edit_;
  std::vector<Page> pages_;
  // kept_ is complete before the first page is edited, and it wins wherever the two overlap.
  std::vector<Range> kept_, blank_;
};

}  // namespace

// The edit runs on a copy that detaches at the first write, so file stays as it was. An empty
// result means the directories could not be followed.
QByteArray EditedTiff(const QByteArray& file, const CopyEdit& edit) {
  QByteArray bytes = file;
  Editor editor(bytes, edit);
  return editor.Run() ? bytes : QByteArray();
}

}  // namespace vorlanta::imaging
