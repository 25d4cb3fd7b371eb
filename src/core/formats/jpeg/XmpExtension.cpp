// A JPEG's extended XMP: a packet too large for one APP1 segment is split into a standard part,
// which names the rest by its MD5 digest (xmpNote:HasExtendedXMP), and the rest, carried in
// further APP1 segments with its length and each piece's offset.
#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "formats/jpeg/JpegMetadata.h"
#include "picture/Metadata.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace vorlanta::imaging {
namespace {

const char kStandard[] = "http://ns.adobe.com/xap/1.0/";         // and its NUL: 29 bytes
const char kExtension[] = "http://ns.adobe.com/xmp/extension/";  // and its NUL: 35 bytes
// An extension segment's head is 75 bytes: signature up to 35, digest up to 67, total length up to
// 71, offset up to 75. The literal positions in JoinedXmp depend on this layout.
constexpr qsizetype kStandardHead = 29, kExtensionHead = 35 + 32 + 4 + 4;
constexpr qsizetype kMaxSegment = 65533;
// 64 MB. The total is read from the file and sets the size of a buffer, so it is bounded before
// the allocation.
constexpr quint32 kMaxExtension = 64u << 20;
const char kReference[] = "Xmp.xmpNote.HasExtendedXMP";

// The property a datum belongs to: its key up to the first array index or structure field.
std::string PropertyOf(const std::string& key) {
  // The search starts past "Xmp." so that the dot found is the one after the namespace prefix:
  // Xmp.dc.subject[1] gives Xmp.dc.subject. Array items and structure fields thus stay together
  // with their property.
  const size_t end = key.find_first_of("[/", key.find('.', 4));
  return end == std::string::npos ? key : key.substr(0, end);
}

// A failed encoding comes back as an empty string.
std::string Encoded(const Exiv2::XmpData& data, uint16_t flags) {
  std::string packet;
  return Exiv2::XmpParser::encode(packet, data, flags) == 0 ? packet : std::string();
}

}  // namespace

bool IsXmpExtensionSegment(const QByteArray& app1) {
  // Strictly more than the head, so a piece has at least one byte of content, and its digest,
  // length and offset can be read without further checks.
  return app1.size() > kExtensionHead && app1.startsWith(QByteArray(kExtension, 35));
}

QByteArray JoinedXmp(const QByteArray& standard, const std::vector<QByteArray>& extensions) {
  // A plain text search spares ordinary packets the lock and the parsing, and returns them byte
  // for byte.
  if (!standard.contains("HasExtendedXMP")) return standard;
  const auto lock = UseExiv2();
  try {
    Exiv2::XmpData data;
    if (Exiv2::XmpParser::decode(data, standard.toStdString()) != 0) return standard;
    const auto reference = data.findKey(Exiv2::XmpKey(kReference));
    if (reference == data.end()) return standard;
    const QByteArray guid = QByteArray::fromStdString(reference->toString());
    data.erase(reference);
    QByteArray whole;
    qint64 length = -1, covered = 0;
    for (const QByteArray& segment : extensions) {
      if (!IsXmpExtensionSegment(segment) || segment.mid(35, 32) != guid) continue;
      const quint32 total = qFromBigEndian<quint32>(segment.constData() + 67);
      const quint32 offset = qFromBigEndian<quint32>(segment.constData() + 71);
      const QByteArray piece = segment.mid(kExtensionHead);
      // The first matching piece with a usable total fixes the length and the zero-filled buffer.
      // Later pieces that state another total or reach past the end are skipped. While length is
      // still -1 no total can equal it, so nothing is copied before the buffer exists.
      if (length < 0 && total > 0 && total <= kMaxExtension) {
        length = total;
        whole = QByteArray(qsizetype(total), '\0');
      }
      if (qint64(total) != length || qint64(offset) + piece.size() > length) continue;
      std::copy(piece.begin(), piece.end(), whole.begin() + offset);
      // Only sizes are summed, so a repeated piece counts twice; the digest over the buffer
      // settles whether it is whole.
      covered += piece.size();
    }
    // Without the whole of the part it names, the packet loses the reference instead.
    const bool complete = length > 0 && covered >= length &&
                          QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex().toUpper() == guid;
    Exiv2::XmpData rest;
    if (complete && Exiv2::XmpParser::decode(rest, whole.toStdString()) == 0) {
      for (const Exiv2::Xmpdatum& datum : rest) {
        // Where both parts hold the same key, the standard packet's value stays.
        if (data.findKey(Exiv2::XmpKey(datum.key())) == data.end()) data.add(datum);
      }
    }
    const std::string packet = Encoded(data, Exiv2::XmpParser::useCompactFormat);
    return packet.empty() ? standard : QByteArray::fromStdString(packet);
  } catch (...) {
    return standard;
  }
}

std::vector<QByteArray> XmpSegments(const QByteArray& xmp) {
  if (xmp.isEmpty()) return {};
  if (xmp.size() <= kMaxSegment - kStandardHead) return {QByteArray(kStandard, kStandardHead) + xmp};
  const auto lock = UseExiv2();
  try {
    Exiv2::XmpData data;
    if (Exiv2::XmpParser::decode(data, xmp.toStdString()) != 0) return {};
    // The largest properties go to the extension until the rest fits one segment.
    std::map<std::string, qint64> sizes;
    // An estimate used only for ranking: key and value sizes plus a flat 16 per datum. Whether the
    // packet fits is measured by encoding it below.
    for (const Exiv2::Xmpdatum& d : data)
      sizes[PropertyOf(d.key())] += qint64(d.key().size() + d.size()) + 16;
    std::vector<std::pair<qint64, std::string>> largest;
    for (const auto& [property, size] : sizes) largest.push_back({size, property});
    std::sort(largest.rbegin(), largest.rend());
    std::set<std::string> moved;
    const auto part = [&](bool extension) {
      Exiv2::XmpData kept;
      for (const Exiv2::Xmpdatum& d : data) {
        if ((moved.count(PropertyOf(d.key())) > 0) == extension) kept.add(d);
      }
      return kept;
    };
    const std::string placeholder(32, '0');
    std::string standard;
    for (size_t next = 0;; ++next) {
      Exiv2::XmpData main = part(false);
      // The digest is unknown until the extension's content is settled, so 32 zeros hold its
      // place. An MD5 digest in hex is just as long, so swapping it in later does not lengthen the
      // packet.
      main[kReference] = placeholder;
      standard = Encoded(main, Exiv2::XmpParser::useCompactFormat);
      if (!standard.empty() && qsizetype(standard.size()) <= kMaxSegment - kStandardHead) break;
      if (next == largest.size()) return {};
      moved.insert(largest[next].second);
    }
    // The digest is taken over exactly these bytes, and JoinedXmp hashes the reassembled pieces to
    // compare, so they must be cut up unchanged.
    const QByteArray rest = QByteArray::fromStdString(
        Encoded(part(true), Exiv2::XmpParser::useCompactFormat | Exiv2::XmpParser::omitPacketWrapper));
    if (rest.isEmpty()) return {};
    const QByteArray guid = QCryptographicHash::hash(rest, QCryptographicHash::Md5).toHex().toUpper();
    Exiv2::XmpData main = part(false);
    main[kReference] = guid.toStdString();
    std::vector<QByteArray> segments{
        QByteArray(kStandard, kStandardHead) +
        QByteArray::fromStdString(Encoded(main, Exiv2::XmpParser::useCompactFormat))};
    // 65533 less 75 leaves 65458 bytes a piece: a rest of 100000 bytes becomes pieces of 65458 and
    // 34542, at offsets 0 and 65458.
    const qsizetype room = kMaxSegment - kExtensionHead;
    for (qsizetype offset = 0; offset < rest.size(); offset += room) {
      QByteArray segment = QByteArray(kExtension, 35) + guid;
      char numbers[8];
      qToBigEndian(quint32(rest.size()), numbers);
      qToBigEndian(quint32(offset), numbers + 4);
      segments.push_back(segment + QByteArray(numbers, 8) + rest.mid(offset, room));
    }
    return segments;
  } catch (...) {
    return {};
  }
}

}  // namespace vorlanta::imaging

#pragma GCC diagnostic pop
