/*
 * Reads the meta box of a HEIF or AVIF file from raw bytes, without decoding pixels. ReadMeta
 * walks the nested boxes and collects items, properties and references in a Meta, which holds
 * positions in the byte array rather than copies of payloads, so later lookups must be given that
 * same array. ReadHeifPrimary joins these for the primary item, then goes into its codec
 * configuration with Bits to find the size the coded data has. HeifMetadataItems uses the same
 * Meta to give the byte ranges of metadata. Ranges are half-open, and each reader compares a field
 * with its box's end before fetching it.
 */
#include "formats/heif/HeifBoxes.h"

#include <QtEndian>
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace vorlanta::imaging {
namespace {

// A hostile file may claim millions of items or properties; real ones hold a few thousand.
constexpr size_t kMaxEntries = 1 << 16;

// Big-endian number of the given width. It checks no bounds, so callers must have done so; a width
// of 0 gives 0, which ReadIloc relies on for fields that a file leaves out.
quint64 Be(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | quint8(b[at + i]);
  return v;
}

// Calls visit(type, begin, end) for each box of b within [at, end), the payloads' bounds, until
// it returns false. False when a box does not fit.
template <typename Visit>
bool ForEachBox(const QByteArray& b, qsizetype at, qsizetype end, Visit visit) {
  // Fewer than 8 bytes left cannot hold a box header; such a tail is passed over and still counts
  // as success.
  while (at + 8 <= end) {
    quint64 size = Be(b, at, 4);
    qsizetype header = 8;
    // A size of 1 announces a 64-bit size behind the type, so the payload starts at 16 instead of
    // 8.
    if (size == 1) {
      if (at + 16 > end) return false;
      size = Be(b, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      // A size of 0 means that the box runs to the end of what encloses it.
      size = quint64(end - at);
    }
    // The size counts the header too. Refusing a smaller one makes each round advance, and
    // comparing with the bytes left, unsigned, keeps the later conversion to qsizetype in range.
    if (size < quint64(header) || size > quint64(end - at)) return false;
    if (!visit(b.mid(at + 4, 4), at + header, at + qsizetype(size))) return true;
    at += qsizetype(size);
  }
  return true;
}

// Bits read from the front, past the end as zeros (a short read then fails a range check).
class Bits {
 public:
  explicit Bits(QByteArray data) : data_(std::move(data)) {}
  // Takes the highest bit of each byte first. More than 64 bits may be asked for when skipping:
  // the early ones are shifted out, while the position still moves by n.
  quint64 Read(int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i, ++at_) {
      const qsizetype byte = qsizetype(at_ / 8);
      const int bit = byte < data_.size() ? (quint8(data_[byte]) >> (7 - at_ % 8)) & 1 : 0;
      v = v << 1 | quint64(bit);
    }
    return v;
  }
  // Exp-Golomb, as HEVC codes its sizes.
  quint64 Golomb() {
    // Counts the zeros before the first 1, then reads as many bits again: 00101 has two zeros,
    // then 01, giving 4 - 1 + 1 = 4.
    int zeros = 0;
    while (Read(1) == 0) {
      // Past the end the bits read as zeros, so without this limit the loop would not finish
      // there. The value returned is too large for a width, a height or a chroma format to be
      // accepted.
      if (++zeros > 32 || Ended()) return quint64(-1);
    }
    return (quint64(1) << zeros) - 1 + Read(zeros);
  }
  // Having read exactly the last bit is not yet past the end, hence the strict comparison.
  bool Ended() const { return at_ > quint64(data_.size()) * 8; }

 private:
  QByteArray data_;
  quint64 at_ = 0;
};

// Gives an invalid size for a zero side or one that an int cannot hold, so the casts below lose
// nothing.
QSize Checked(quint64 width, quint64 height) {
  if (width == 0 || height == 0 || width > quint64(INT_MAX) || height > quint64(INT_MAX)) return {};
  return QSize(int(width), int(height));
}

// The cropped picture size of an HEVC sequence parameter set (its NAL unit, header included).
QSize SpsSize(const QByteArray& nal) {
  // The payload without its two NAL header bytes and without the 3 that HEVC inserts after two
  // zeros: 00 00 03 01 becomes 00 00 01. Left in, such a byte would shift every field behind it.
  QByteArray rbsp;
  for (qsizetype i = 2, zeros = 0; i < nal.size(); ++i) {
    if (zeros >= 2 && nal[i] == 3) {  // emulation prevention
      zeros = 0;
      continue;
    }
    zeros = nal[i] == 0 ? zeros + 1 : 0;
    rbsp.append(nal[i]);
  }
  Bits bits(rbsp);
  bits.Read(4);
  // Stored as the number of sub-layers less one, so 0 means that no sub-layer fields follow.
  const int subLayers = int(bits.Read(3));
  bits.Read(1);
  bits.Read(96);  // the general profile, tier and level
  // The flags of all sub-layers come before the data of the first, so they are kept until the data
  // is skipped.
  std::vector<std::pair<bool, bool>> present;
  for (int i = 0; i < subLayers; ++i) {
    const bool profile = bits.Read(1), level = bits.Read(1);
    present.emplace_back(profile, level);
  }
  // The flag pairs are padded to eight places: with 2 sub-layers, 2 * (8 - 2) = 12 bits are
  // skipped.
  if (subLayers > 0) bits.Read(2 * (8 - subLayers));
  for (const auto& [profile, level] : present) bits.Read((profile ? 88 : 0) + (level ? 8 : 0));
  bits.Golomb();
  const quint64 chroma = bits.Golomb();
  // The bit is in the stream only for chroma format 3; the short circuit leaves it unread
  // otherwise, and the width then starts in the right place.
  const bool separate = chroma == 3 && bits.Read(1);
  const quint64 width = bits.Golomb(), height = bits.Golomb();
  quint64 left = 0, right = 0, top = 0, bottom = 0;
  if (bits.Read(1)) {
    left = bits.Golomb();
    right = bits.Golomb();
    top = bits.Golomb();
    bottom = bits.Golomb();
  }
  if (bits.Ended() || chroma > 3) return {};
  // The cropping offsets count chroma samples, which span two pixels both ways in format 1 and
  // only across in format 2. A coded 1920 x 1088 in format 1 with a bottom offset of 4 loses 2 * 4
  // = 8 rows and gives 1920 x 1080.
  const quint64 subWidth = !separate && (chroma == 1 || chroma == 2) ? 2 : 1;
  const quint64 subHeight = !separate && chroma == 1 ? 2 : 1;
  const quint64 cutX = subWidth * (left + right), cutY = subHeight * (top + bottom);
  // A window that leaves nothing is refused first, as the unsigned subtraction below would wrap
  // around.
  if (cutX >= width || cutY >= height) return {};
  return Checked(width - cutX, height - cutY);
}

// The coded size from an 'hvcC' payload: its first sequence parameter set.
QSize HvccSize(const QByteArray& b, qsizetype p, qsizetype q) {
  // 22 bytes of fixed fields come first, then the number of arrays. Each array has a type byte, a
  // 16-bit count and units that each follow a 16-bit length.
  if (q - p < 23) return {};
  int arrays = quint8(b[p + 22]);
  qsizetype at = p + 23;
  for (; arrays > 0 && at + 3 <= q; --arrays) {
    const int type = quint8(b[at]) & 0x3F;
    int count = int(Be(b, at + 1, 2));
    at += 3;
    for (; count > 0 && at + 2 <= q; --count) {
      const qsizetype length = qsizetype(Be(b, at, 2));
      if (at + 2 + length > q) return {};
      // 33 is HEVC's NAL unit type for a sequence parameter set; units of other types are stepped
      // over by their length.
      if (type == 33) return SpsSize(b.mid(at + 2, length));
      at += 2 + length;
    }
  }
  return {};
}

// AV1's variable-length numbers.
quint64 Leb128(const QByteArray& b, qsizetype& at, qsizetype end) {
  // Seven bits a byte, the lowest first, with the top bit set while more follow: E5 8E 26 gives
  // 101 + 14 * 128 + 38 * 16384 = 624485. It moves at past the number; one that is cut off or
  // longer than eight bytes gives the largest value, which ObusSize refuses.
  quint64 v = 0;
  for (int i = 0; i < 8 && at < end; ++i) {
    const quint8 byte = quint8(b[at++]);
    v |= quint64(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) return v;
  }
  return quint64(-1);
}

// The largest frame of an AV1 sequence header (its payload), which a still picture's frame is.
QSize SequenceHeaderSize(const QByteArray& payload) {
  // The size comes after optional fields of varying length, so each must be skipped by its exact
  // width even though its value is not wanted.
  Bits bits(payload);
  bits.Read(3);
  bits.Read(1);
  if (bits.Read(1)) {  // a reduced header for still pictures
    bits.Read(5);
  } else {
    bool decoderModel = false;
    int delayBits = 0;
    if (bits.Read(1)) {  // timing information
      bits.Read(64);
      if (bits.Read(1)) {
        int zeros = 0;
        while (bits.Read(1) == 0 && zeros < 32 && !bits.Ended()) ++zeros;
        bits.Read(zeros);
      }
      decoderModel = bits.Read(1);
      if (decoderModel) {
        // The width of the delay fields, stored less one. Each operating point that carries them
        // has two such fields and a flag, hence 2 * delayBits + 1 bits below.
        delayBits = int(bits.Read(5)) + 1;
        bits.Read(32 + 5 + 5);
      }
    }
    const bool displayDelay = bits.Read(1);
    const int points = int(bits.Read(5)) + 1;
    for (int i = 0; i < points && !bits.Ended(); ++i) {
      bits.Read(12);
      // The tier bit is present only for levels above 7.
      if (bits.Read(5) > 7) bits.Read(1);
      if (decoderModel && bits.Read(1)) bits.Read(2 * delayBits + 1);
      if (displayDelay && bits.Read(1)) bits.Read(4);
    }
  }
  // Both field widths come first, stored less one, then the sides, also less one: a width field of
  // 11 bits holding 1919 means 1920 pixels.
  const int widthBits = int(bits.Read(4)) + 1, heightBits = int(bits.Read(4)) + 1;
  const quint64 width = bits.Read(widthBits) + 1, height = bits.Read(heightBits) + 1;
  return bits.Ended() ? QSize() : Checked(width, height);
}

// The size of the sequence header among the OBUs in b within [at, q).
QSize ObusSize(const QByteArray& b, qsizetype at, qsizetype q) {
  while (at < q) {
    // Bits 3 to 6 hold the type, 0x04 announces an extension byte and 0x02 a size. 0x0A is thus a
    // sequence header (type 1) with its size behind it.
    const quint8 header = quint8(b[at++]);
    if (header & 0x04) ++at;                     // extension
    if (!(header & 0x02) || at >= q) return {};  // configuration OBUs carry their sizes
    const quint64 size = Leb128(b, at, q);
    if (size > quint64(q - at)) return {};
    if (((header >> 3) & 0x0F) == 1) return SequenceHeaderSize(b.mid(at, qsizetype(size)));
    at += qsizetype(size);
  }
  return {};
}

// What the boxes say of one item: iinf gives its type, iloc where its data lies, ipma its
// properties.
struct Item {
  QByteArray type;
  std::vector<int> properties;  // ipco indices from 1
  int method = 0;               // iloc's construction method: 0 the file, 1 idat
  quint64 base = 0;
  // Offsets count from base, and base from the start of the file or of the idat payload, as method
  // says.
  std::vector<std::pair<quint64, quint64>> extents;  // offset, length
};

// The meta box as gathered by ReadMeta. Properties stand in the order of ipco, so index n of an
// item is properties[n - 1]; each reference is its type, the item it comes from and the items it
// points to.
struct Meta {
  quint32 primary = 0;
  bool hasPrimary = false;
  std::map<quint32, Item> items;
  std::vector<std::pair<QByteArray, std::pair<qsizetype, qsizetype>>> properties;
  std::vector<std::pair<QByteArray, std::pair<quint32, std::vector<quint32>>>> references;
  qsizetype idatBegin = -1, idatEnd = -1;
  // Set when an ipma was read to its end; without it ReadMeta gives nothing.
  bool associations = false;
};

// Entries before version 2 have no four-character type and are passed over. From version 2 on, the
// id (2 bytes, or 4 in later versions) and a 2-byte protection index stand before the type.
void ReadInfe(const QByteArray& b, qsizetype p, qsizetype q, Meta& meta) {
  if (q - p < 4) return;
  const int version = quint8(b[p]);
  if (version < 2) return;
  const int idBytes = version == 2 ? 2 : 4;
  if (q - p < 4 + idBytes + 2 + 4) return;
  const quint32 id = quint32(Be(b, p + 4, idBytes));
  if (meta.items.size() < kMaxEntries) meta.items[id].type = b.mid(p + 4 + idBytes + 2, 4);
}

// The field widths are packed in half bytes: 0x44 means 4-byte offsets and 4-byte lengths. A width
// of 0 leaves the field out, and it reads as 0.
void ReadIloc(const QByteArray& b, qsizetype p, qsizetype q, Meta& meta) {
  if (q - p < 8) return;
  const int version = quint8(b[p]);
  const int offsetBytes = quint8(b[p + 4]) >> 4, lengthBytes = quint8(b[p + 4]) & 15;
  const int baseBytes = quint8(b[p + 5]) >> 4, indexBytes = version >= 1 ? quint8(b[p + 5]) & 15 : 0;
  const int idBytes = version < 2 ? 2 : 4;
  qsizetype at = p + 6;
  if (at + idBytes > q) return;
  quint64 count = Be(b, at, idBytes);
  at += idBytes;
  for (; count > 0; --count) {
    // Covers the entry's whole fixed part, up to and including its extent count, so the reads
    // below need no checks of their own until the extents.
    if (at + idBytes + (version >= 1 ? 2 : 0) + 2 + baseBytes + 2 > q) return;
    const quint32 id = quint32(Be(b, at, idBytes));
    at += idBytes;
    int method = 0;
    if (version >= 1) {
      method = int(Be(b, at, 2) & 15);
      at += 2;
    }
    at += 2;  // data reference
    const quint64 base = Be(b, at, baseBytes);
    at += baseBytes;
    int extents = int(Be(b, at, 2));
    at += 2;
    // Looked up, not created: an item that iinf did not name is still parsed, to reach the next
    // entry, but not kept.
    auto found = meta.items.find(id);
    for (; extents > 0; --extents) {
      if (at + indexBytes + offsetBytes + lengthBytes > q) return;
      at += indexBytes;
      const quint64 offset = Be(b, at, offsetBytes), length = Be(b, at + offsetBytes, lengthBytes);
      at += offsetBytes + lengthBytes;
      if (found != meta.items.end() && found->second.extents.size() < 64)
        found->second.extents.emplace_back(offset, length);
    }
    if (found != meta.items.end()) {
      found->second.method = method;
      found->second.base = base;
    }
  }
}

// Each inner box is one reference: its box type is the kind, and its payload the source id, a
// count and the target ids. A list that is cut short keeps the targets that fit.
void ReadIref(const QByteArray& b, qsizetype p, qsizetype q, Meta& meta) {
  if (q - p < 4) return;
  const int idBytes = quint8(b[p]) == 0 ? 2 : 4;
  ForEachBox(b, p + 4, q, [&](const QByteArray& type, qsizetype from, qsizetype to) {
    if (from + idBytes + 2 > to) return true;
    const quint32 id = quint32(Be(b, from, idBytes));
    const int count = int(Be(b, from + idBytes, 2));
    std::vector<quint32> targets;
    for (qsizetype at = from + idBytes + 2; int(targets.size()) < count && at + idBytes <= to; at += idBytes)
      targets.push_back(quint32(Be(b, at, idBytes)));
    meta.references.push_back({type, {id, std::move(targets)}});
    return meta.references.size() < kMaxEntries;
  });
}

void ReadIpma(const QByteArray& b, qsizetype p, qsizetype q, Meta& meta) {
  if (q - p < 8) return;
  const int version = quint8(b[p]);
  // The lowest flag bit chooses 15-bit indices over 7-bit ones. The top bit of either marks the
  // property as essential and is masked off: 0x83 and 0x8003 both mean index 3.
  const bool wideIndex = b[p + 3] & 1;
  const int idBytes = version < 1 ? 2 : 4;
  quint32 entries = quint32(Be(b, p + 4, 4));
  qsizetype at = p + 8;
  for (; entries > 0; --entries) {
    if (at + idBytes + 1 > q) return;
    const quint32 id = quint32(Be(b, at, idBytes));
    const int count = quint8(b[at + idBytes]);
    at += idBytes + 1;
    if (at + count * (wideIndex ? 2 : 1) > q) return;
    auto found = meta.items.find(id);
    for (int i = 0; i < count; ++i, at += wideIndex ? 2 : 1) {
      const int index = wideIndex ? int(Be(b, at, 2) & 0x7FFF) : quint8(b[at]) & 0x7F;
      // Index 0 stands for no property.
      if (found != meta.items.end() && index > 0) found->second.properties.push_back(index);
    }
  }
  // Reached only when all entries fit; a return above leaves the associations unset.
  meta.associations = true;
}

// Works on a file's beginning too, provided the meta box is wholly inside: a box that does not fit
// is not visited, and the result is then nullopt.
std::optional<Meta> ReadMeta(const QByteArray& b) {
  qsizetype metaBegin = -1, metaEnd = -1;
  ForEachBox(b, 0, b.size(), [&](const QByteArray& type, qsizetype begin, qsizetype end) {
    if (type != "meta") return true;
    metaBegin = begin + 4;  // a full box: version and flags first
    metaEnd = end;
    return false;
  });
  if (metaBegin < 0) return std::nullopt;
  Meta meta;
  // iinf names the items that iloc and ipma then describe: read it first.
  for (const bool items : {true, false}) {
    ForEachBox(b, metaBegin, metaEnd, [&](const QByteArray& type, qsizetype begin, qsizetype end) {
      if (items) {
        if (type == "iinf" && end - begin >= 6) {
          // The entry count before the first infe takes 2 bytes in version 0 and 4 in later ones.
          // It is not read, as the boxes are walked to the end of iinf.
          const qsizetype first = begin + (quint8(b[begin]) == 0 ? 6 : 8);
          ForEachBox(b, first, end, [&](const QByteArray& inner, qsizetype p, qsizetype q) {
            if (inner == "infe") ReadInfe(b, p, q, meta);
            return true;
          });
        }
        return true;
      }
      if (type == "pitm" && end - begin >= 6) {
        meta.primary = quint32(quint8(b[begin]) == 0 ? Be(b, begin + 4, 2)
                               : end - begin >= 8    ? Be(b, begin + 4, 4)
                                                     : 0);
        meta.hasPrimary = quint8(b[begin]) == 0 || end - begin >= 8;
      } else if (type == "iloc") {
        ReadIloc(b, begin, end, meta);
      } else if (type == "iref") {
        ReadIref(b, begin, end, meta);
      } else if (type == "idat" && meta.idatBegin < 0) {
        meta.idatBegin = begin;
        meta.idatEnd = end;
      } else if (type == "iprp") {
        ForEachBox(b, begin, end, [&](const QByteArray& inner, qsizetype from, qsizetype to) {
          if (inner == "ipco") {
            ForEachBox(b, from, to, [&](const QByteArray& property, qsizetype p, qsizetype q) {
              // Properties of unknown types are recorded too, since leaving one out would shift
              // the indices of those behind it.
              meta.properties.push_back({property, {p, q}});
              return meta.properties.size() < kMaxEntries;
            });
          } else if (inner == "ipma" && !meta.associations) {
            ReadIpma(b, from, to, meta);
          }
          return true;
        });
      }
      return true;
    });
  }
  if (!meta.hasPrimary || !meta.associations || !meta.items.count(meta.primary)) return std::nullopt;
  return meta;
}

// The first bytes of an item's data (at most n), where b holds them.
QByteArray ItemData(const QByteArray& b, const Meta& meta, const Item& item, qsizetype n) {
  // Only the first extent is used, so data in several pieces gives no more than its first piece.
  if (item.extents.empty()) return {};
  const auto [offset, length] = item.extents.front();
  quint64 begin = item.base + offset, end = 0;
  if (item.method == 1) {
    if (meta.idatBegin < 0) return {};
    begin += quint64(meta.idatBegin);
    end = quint64(meta.idatEnd);
  } else if (item.method == 0) {
    end = quint64(b.size());
  } else {
    return {};
  }
  // A length of 0 means the rest of the file or of idat.
  if (length > 0) end = std::min(end, begin + length);
  if (begin >= end) return {};
  return b.mid(qsizetype(begin), qsizetype(std::min<quint64>(end - begin, quint64(n))));
}

// A property of the item by type: its payload's bounds, or (-1, -1).
std::pair<qsizetype, qsizetype> PropertyOf(const Meta& meta, const Item& item, const char* type) {
  // The first match wins, and an index beyond the list is skipped.
  for (const int index : item.properties) {
    if (size_t(index) > meta.properties.size()) continue;
    const auto& [name, bounds] = meta.properties[size_t(index) - 1];
    if (name == type) return bounds;
  }
  return {-1, -1};
}

// Version and flags take the first 4 bytes, then come width and height of 4 bytes each.
QSize IspeOf(const QByteArray& b, const Meta& meta, const Item& item) {
  const auto [p, q] = PropertyOf(meta, item, "ispe");
  return p >= 0 && q - p >= 12 ? Checked(Be(b, p + 4, 4), Be(b, p + 8, 4)) : QSize();
}

// A grid's own data states its output size: version, flags, rows and columns take 4 bytes, then
// width and height take 2 bytes each, or 4 when the lowest flag bit is set. Other items are
// measured by their codec configuration.
QSize CodedSizeOf(const QByteArray& b, const Meta& meta, const Item& item) {
  if (item.type == "grid") {
    const QByteArray grid = ItemData(b, meta, item, 12);
    if (grid.size() < 8) return {};
    const bool wide = grid[1] & 1;
    if (wide && grid.size() < 12) return {};
    return wide ? Checked(Be(grid, 4, 4), Be(grid, 8, 4)) : Checked(Be(grid, 4, 2), Be(grid, 6, 2));
  }
  if (const auto [p, q] = PropertyOf(meta, item, "hvcC"); p >= 0) return HvccSize(b, p, q);
  if (const auto [p, q] = PropertyOf(meta, item, "av1C"); p >= 0) {
    // The configuration may repeat the sequence header; the coded data always starts with one.
    if (q - p > 4) return ObusSize(b, p + 4, q);
    // The first 1024 bytes must hold the whole sequence header, or the size stays invalid.
    const QByteArray data = ItemData(b, meta, item, 1024);
    return ObusSize(data, 0, data.size());
  }
  return {};
}

std::vector<quint32> ReferencedBy(const Meta& meta, const char* type, quint32 from) {
  for (const auto& [name, link] : meta.references) {
    if (name == type && link.first == from) return link.second;
  }
  return {};
}

}  // namespace

// With a quarter turn, a coded 4000 x 3000 and an 'ispe' of 3000 x 4000 give 4000 x 3000. Without
// an odd angle or a readable coded size the 'ispe' stands.
QSize HeifPrimary::Stored() const {
  if (coded.isValid() && ispe == coded.transposed() && angle % 2 == 1) return coded;
  return ispe;
}

std::optional<HeifPrimary> ReadHeifPrimary(const QByteArray& b) {
  const std::optional<Meta> meta = ReadMeta(b);
  if (!meta) return std::nullopt;
  // ReadMeta has made sure that the primary item is in the map, so at() finds it.
  const Item& item = meta->items.at(meta->primary);
  HeifPrimary primary;
  for (const int index : item.properties) {
    // Stricter than PropertyOf: an index without its property could hide a turn or a crop, so
    // nothing is returned.
    if (size_t(index) > meta->properties.size()) return std::nullopt;
    const auto& [type, bounds] = meta->properties[size_t(index) - 1];
    const auto [p, q] = bounds;
    if (type == "irot" && q > p) primary.angle = b[p] & 3;
    if (type == "imir" && q > p) primary.mirror = b[p] & 1;
    if (type == "clap" && q - p >= 16) {
      primary.crop = true;
      // Width and height as fractions; libheif rounds them half up.
      const auto rounded = [&](qsizetype at) {
        // 4001 / 2 gives (4001 + 1) / 2 = 2001. A denominator that is not positive or a negative
        // numerator gives 0, and with it an empty size. The sum is made in 64 bits, as it may pass
        // an int.
        const qint64 n = qint32(Be(b, at, 4)), d = qint32(Be(b, at + 4, 4));
        return d > 0 && n >= 0 ? int(qMin<qint64>((n + d / 2) / d, INT_MAX)) : 0;
      };
      primary.cropped = QSize(rounded(p), rounded(p + 8));
    }
  }
  primary.ispe = IspeOf(b, *meta, item);
  primary.ispeAt = PropertyOf(*meta, item, "ispe").first;
  primary.coded = CodedSizeOf(b, *meta, item);
  // The images decoded: the primary's (a grid's tiles), and those of its alpha, an auxiliary
  // image that refers to it.
  std::vector<quint32> decoded{meta->primary};
  // An auxl reference runs from the auxiliary image to the one it belongs to, so the primary is
  // looked for among the targets.
  for (const auto& [name, link] : meta->references) {
    if (name == "auxl" && std::count(link.second.begin(), link.second.end(), meta->primary))
      decoded.push_back(link.first);
  }
  primary.images = 0;
  for (const quint32 id : decoded) {
    const auto found = meta->items.find(id);
    if (found == meta->items.end()) continue;
    std::vector<quint32> tiles{id};
    // A grid has no coded image of its own and is replaced by its tiles.
    if (found->second.type == "grid") tiles = ReferencedBy(*meta, "dimg", id);
    for (const quint32 tile : tiles) {
      ++primary.images;
      const auto tileItem = meta->items.find(tile);
      if (tileItem == meta->items.end()) continue;
      // A tile without an 'ispe' gets QSize(), which is -1 by -1 with a product of 1, and so it
      // replaces nothing.
      const QSize size = IspeOf(b, *meta, tileItem->second);
      if (qint64(size.width()) * size.height() >
          qint64(primary.largestImage.width()) * primary.largestImage.height())
        primary.largestImage = size;
    }
  }
  // A grid whose tile references are not found would count 0 images.
  primary.images = std::max(primary.images, 1);
  const std::vector<quint32> tiles =
      item.type == "grid" ? ReferencedBy(*meta, "dimg", meta->primary) : decoded;
  if (const auto coded = tiles.empty() ? meta->items.end() : meta->items.find(tiles.front());
      coded != meta->items.end()) {
    if (const auto [p, q] = PropertyOf(*meta, coded->second, "hvcC"); p >= 0 && q - p > 18) {
      // The low three bits hold the luma depth less 8: 2 means 10 bits.
      primary.bits = 8 + (quint8(b[p + 17]) & 7);
    } else if (const auto [p, q] = PropertyOf(*meta, coded->second, "av1C"); p >= 0 && q - p > 3) {
      // 0x40 marks high depth and 0x20 tells 12 bits from 10; without 0x40 the depth is 8.
      primary.bits = b[p + 2] & 0x40 ? (b[p + 2] & 0x20 ? 12 : 10) : 8;
    }
  }
  return primary;
}

// The whole result is given up when one item cannot be placed as a single range, so a caller never
// gets a partial list. Items come in order of their ids, the colour profiles after them.
std::optional<std::vector<HeifItemBytes>> HeifMetadataItems(const QByteArray& b) {
  const std::optional<Meta> meta = ReadMeta(b);
  if (!meta) return std::nullopt;
  std::vector<HeifItemBytes> found;
  for (const auto& [id, item] : meta->items) {
    if (item.type != "Exif" && item.type != "mime") continue;
    if (item.extents.size() != 1 || (item.method != 0 && item.method != 1) ||
        (item.method == 1 && meta->idatBegin < 0))
      return std::nullopt;
    const auto [offset, length] = item.extents.front();
    const quint64 container = item.method == 1 ? quint64(meta->idatBegin) : 0;
    const quint64 limit = item.method == 1 ? quint64(meta->idatEnd) : quint64(b.size());
    const quint64 from = container + item.base + offset;
    // Compared by subtraction, after from is known to be within the limit, so that a huge length
    // cannot wrap around.
    if (length == 0 || from > limit || length > limit - from) return std::nullopt;
    found.push_back({item.type, qsizetype(from), qsizetype(from + length)});
  }
  for (const auto& [type, bounds] : meta->properties) {
    const auto [p, q] = bounds;
    const QByteArray colour = b.mid(p, 4);
    // The type must stand right before the payload, which holds for an 8-byte box header but not
    // for a 16-byte one. A colr that names its colours by code points holds no profile and is left
    // out.
    if (type == "colr" && p >= 8 && b.mid(p - 4, 4) == "colr" && (colour == "prof" || colour == "rICC"))
      found.push_back({type, p, q});
  }
  return found;
}

}  // namespace vorlanta::imaging
