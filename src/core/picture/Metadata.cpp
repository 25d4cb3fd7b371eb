#include "picture/Metadata.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>

// exiv2 0.27 hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "picture/Orientation.h"

namespace vorlanta::imaging {

// The log is off: exiv2's goes to the terminal.
std::unique_lock<std::mutex> UseExiv2() {
  static std::mutex mutex;
  std::unique_lock<std::mutex> lock(mutex);
  static const bool ready = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::enableBMFF(true);
    Exiv2::XmpParser::initialize();
    return true;
  }();
  Q_UNUSED(ready);
  return lock;
}

namespace {

const Exiv2::byte* Bytes(const QByteArray& b) { return reinterpret_cast<const Exiv2::byte*>(b.constData()); }

QByteArray ToBytes(const Exiv2::DataBuf& buf) {
  return buf.size_ > 0 ? QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_))
                       : QByteArray();
}

// Tags of the first directory that lay out a file's own pixels, or hold what is carried apart
// (XMP, IPTC, Photoshop's resources, the ICC profile): no part of the photograph's EXIF.
bool IsFileLayoutTag(uint16_t tag) {
  static const uint16_t tags[] = {
      0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A, 0x0111, 0x0115,
      0x0116, 0x0117, 0x0118, 0x0119, 0x011C, 0x0122, 0x0123, 0x0124, 0x0125, 0x0129, 0x013D, 0x0140, 0x0142,
      0x0143, 0x0144, 0x0145, 0x014A, 0x014C, 0x0152, 0x0153, 0x0154, 0x0155, 0x015B, 0x0200, 0x0201, 0x0202,
      0x0203, 0x0205, 0x0206, 0x0207, 0x0208, 0x0209, 0x0212, 0x02BC, 0x83BB, 0x8649, 0x8773};
  return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

QByteArray ExifBlock(Exiv2::ExifData exif, Exiv2::ByteOrder order) {
  for (auto it = exif.begin(); it != exif.end();) {
    const bool layout = it->groupName() == "Image" && IsFileLayoutTag(it->tag());
    it = layout ? exif.erase(it) : std::next(it);
  }
  Exiv2::ExifThumb(exif).erase();
  if (exif.empty()) return {};
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, exif);
  return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

Exiv2::IptcData DecodeIptc(const QByteArray& iptc) {
  Exiv2::IptcData data;
  if (!iptc.isEmpty() && Exiv2::IptcParser::decode(data, Bytes(iptc), uint32_t(iptc.size())) != 0)
    data.clear();
  return data;
}

// The IPTC records of an APP13 segment's Photoshop resources, the way exiv2 gathers them.
QByteArray IptcOfResources(const QByteArray& resources) {
  QByteArray iptc;
  const Exiv2::byte* at = Bytes(resources);
  const Exiv2::byte* end = at + resources.size();
  const Exiv2::byte* record = nullptr;
  uint32_t header = 0, size = 0;
  while (at < end && Exiv2::Photoshop::locateIptcIrb(at, long(end - at), &record, &header, &size) == 0) {
    if (record + header + size > end) break;
    iptc.append(reinterpret_cast<const char*>(record + header), qsizetype(size));
    at = record + header + size + (size & 1);
  }
  return iptc;
}

// Photoshop's resources holding only the IPTC records, as APP13 and PNG's raw profile carry them.
QByteArray IptcResources(const QByteArray& iptc) {
  const Exiv2::IptcData data = DecodeIptc(iptc);
  return data.empty() ? QByteArray() : ToBytes(Exiv2::Photoshop::setIptcIrb(nullptr, 0, data));
}

// The XMP properties that say where the picture was taken or what place it shows: its position
// and its place names. They go with the position.
bool IsXmpLocation(const std::string& key) {
  static const char* const prefixes[] = {"Xmp.exif.GPS",
                                         "Xmp.exifEX.GPS",
                                         "Xmp.photoshop.City",
                                         "Xmp.photoshop.State",
                                         "Xmp.photoshop.Country",
                                         "Xmp.iptc.Location",
                                         "Xmp.iptc.CountryCode",
                                         "Xmp.iptcExt.LocationCreated",
                                         "Xmp.iptcExt.LocationShown",
                                         "Xmp.xmpDM.shotLocation",
                                         "Xmp.MicrosoftPhoto.LocationDisplayText"};
  for (const char* prefix : prefixes) {
    if (key.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Words of those properties' names, found in any packet that may hold one.
constexpr const char* kLocationWords[] = {"GPS", "City", "State", "Country", "Location"};

bool MayHoldLocation(const QByteArray& xmp) {
  for (const char* word : kLocationWords) {
    if (xmp.contains(word)) return true;
  }
  return false;
}

// Whether the packet may state something the fit changes: parsing it costs more than the rest.
// Sizes always change.
bool XmpNeedsFit(const QByteArray& xmp, const ExifFit& fit) {
  return (fit.stripGps && MayHoldLocation(xmp)) || (fit.orientation != 0 && xmp.contains("Orientation")) ||
         xmp.contains("PixelXDimension") || xmp.contains("PixelYDimension") || xmp.contains("ImageWidth") ||
         xmp.contains("ImageLength") || xmp.contains("HasExtendedXMP");
}

QByteArray FitXmp(const QByteArray& xmp, const ExifFit& fit) {
  if (xmp.isEmpty() || !XmpNeedsFit(xmp, fit)) return xmp;
  // A packet that cannot be read cannot be shown to be free of the position.
  const QByteArray unread = fit.stripGps ? QByteArray() : xmp;
  const auto lock = UseExiv2();
  Exiv2::XmpData data;
  if (Exiv2::XmpParser::decode(data, xmp.toStdString()) != 0) return unread;
  const auto setIfPresent = [&](const char* key, int value) {
    const auto it = data.findKey(Exiv2::XmpKey(key));
    if (it != data.end()) it->setValue(std::to_string(value));
  };
  // A reference to a JPEG's extended part that was not joined names nothing in the output.
  for (auto it = data.begin(); it != data.end();) {
    const bool gps = (fit.stripGps && IsXmpLocation(it->key())) || it->key() == "Xmp.xmpNote.HasExtendedXMP";
    it = gps ? data.erase(it) : std::next(it);
  }
  if (fit.orientation != 0) setIfPresent("Xmp.tiff.Orientation", fit.orientation);
  setIfPresent("Xmp.tiff.ImageWidth", fit.made.width());
  setIfPresent("Xmp.tiff.ImageLength", fit.made.height());
  setIfPresent("Xmp.exif.PixelXDimension", fit.made.width());
  setIfPresent("Xmp.exif.PixelYDimension", fit.made.height());
  std::string packet;
  if (Exiv2::XmpParser::encode(packet, data) != 0) return unread;
  return QByteArray::fromStdString(packet);
}

// The IPTC records without the place names of the envelope's application record (location code
// and name, city, sub-location, province or state, country code and name). Empty when they cannot
// be read: records that cannot be read cannot be shown to be free of the place.
QByteArray IptcWithoutLocation(const QByteArray& iptc) {
  if (iptc.isEmpty()) return iptc;
  static const uint16_t places[] = {26, 27, 90, 92, 95, 100, 101};
  const auto lock = UseExiv2();
  Exiv2::IptcData data;
  if (Exiv2::IptcParser::decode(data, Bytes(iptc), uint32_t(iptc.size())) != 0) return {};
  bool found = false;
  for (auto it = data.begin(); it != data.end();) {
    const bool place = it->record() == Exiv2::IptcDataSets::application2 &&
                       std::find(std::begin(places), std::end(places), it->tag()) != std::end(places);
    found |= place;
    it = place ? data.erase(it) : std::next(it);
  }
  return found ? ToBytes(Exiv2::IptcParser::encode(data)) : iptc;
}

}  // namespace

QByteArray IptcOfPhotoshopResources(const QByteArray& resources) {
  try {
    const auto lock = UseExiv2();
    return IptcOfResources(resources);
  } catch (...) {
    return {};
  }
}

QByteArray PhotoshopResourcesOfIptc(const QByteArray& iptc) {
  try {
    const auto lock = UseExiv2();
    return IptcResources(iptc);
  } catch (...) {
    return {};
  }
}

bool NamesLocation(const QByteArray& name) {
  const QByteArray lower = name.toLower();
  for (const char* word : kLocationWords) {
    if (lower.contains(QByteArray(word).toLower())) return true;
  }
  return false;
}

bool MayHoldPosition(const PhotoMeta& meta) {
  return HasGps(meta.exif) || MayHoldLocation(meta.xmp) || IptcWithoutLocation(meta.iptc) != meta.iptc;
}

PhotoMeta ReadMetadata(const QByteArray& file) {
  PhotoMeta meta;
  const auto lock = UseExiv2();
  Exiv2::Image::AutoPtr image;
  // What was read before a damaged part is kept.
  try {
    image = Exiv2::ImageFactory::open(Bytes(file), long(file.size()));
    image->readMetadata();
  } catch (...) {
  }
  if (!image.get()) return meta;
  try {
    meta.exif = ExifBlock(image->exifData(), image->byteOrder());
  } catch (...) {
  }
  try {
    meta.iptc = ToBytes(Exiv2::IptcParser::encode(image->iptcData()));
  } catch (...) {
  }
  meta.xmp = QByteArray::fromStdString(image->xmpPacket());
  // exiv2 drops a packet its XMP parser rejects; a TIFF's is still in its tag, as it came, and goes
  // on like the packets of JPEG, PNG and WebP files.
  if (meta.xmp.isEmpty()) {
    try {
      const Exiv2::ExifData& exif = image->exifData();
      const auto packet = exif.findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
      if (packet != exif.end() && packet->size() > 0) {
        meta.xmp = QByteArray(qsizetype(packet->size()), Qt::Uninitialized);
        packet->copy(reinterpret_cast<Exiv2::byte*>(meta.xmp.data()), Exiv2::invalidByteOrder);
      }
    } catch (...) {
      meta.xmp.clear();
    }
  }
  return meta;
}

PhotoMeta FittedMetadata(const PhotoMeta& source, const ExifFit& fit) {
  PhotoMeta fitted;
  if (!source.exif.isEmpty()) fitted.exif = FitExif(source.exif, fit);
  try {
    fitted.xmp = FitXmp(source.xmp, fit);
  } catch (...) {
    fitted.xmp = fit.stripGps ? QByteArray() : source.xmp;
  }
  try {
    fitted.iptc = fit.stripGps ? IptcWithoutLocation(source.iptc) : source.iptc;
  } catch (...) {
    fitted.iptc = fit.stripGps ? QByteArray() : source.iptc;
  }
  return fitted;
}

QByteArray PngIptcProfile(const QByteArray& iptc) {
  QByteArray resources;
  try {
    const auto lock = UseExiv2();
    resources = IptcResources(iptc);
  } catch (...) {
  }
  if (resources.isEmpty()) return {};
  // ImageMagick's raw profile: the name, the length, then the bytes in hexadecimal, 36 a line.
  QByteArray text = "\niptc\n" + QByteArray::number(resources.size()).rightJustified(8, ' ') + '\n';
  const QByteArray hex = resources.toHex();
  for (qsizetype at = 0; at < hex.size(); at += 72) text += hex.mid(at, 72) + '\n';
  return text;
}

namespace {

// The entries that go into a TIFF's own directories: libtiff refuses a file with an entry of a type
// it does not know, and readers differ over one of no values, a repeated one and an orientation
// out of range. Those go; the first of repeated ones stays.
Exiv2::ExifData ReadableTags(Exiv2::ExifData exif) {
  std::set<std::string> seen;
  for (auto it = exif.begin(); it != exif.end();) {
    const int type = int(it->typeId());
    const bool known = type >= Exiv2::unsignedByte && type <= Exiv2::tiffIfd;
    const bool orientation = it->key() == "Exif.Image.Orientation";
    const bool sound = known && it->count() > 0 && seen.insert(it->key()).second &&
                       (!orientation || (it->count() == 1 && it->toLong() >= 1 && it->toLong() <= 8));
    it = sound ? std::next(it) : exif.erase(it);
  }
  return exif;
}

}  // namespace

QByteArray WithTiffMetadata(const QByteArray& tiff, const PhotoMeta& carried) {
  if (tiff.isEmpty() || (carried.exif.isEmpty() && carried.xmp.isEmpty() && carried.iptc.isEmpty()))
    return tiff;
  const auto lock = UseExiv2();
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Bytes(tiff), long(tiff.size()));
    // Read first, so that what the encoder wrote besides the pixels (the ICC profile) stays.
    image->readMetadata();
    Exiv2::ExifData exif;
    if (!carried.exif.isEmpty())
      Exiv2::ExifParser::decode(exif, Bytes(carried.exif), uint32_t(carried.exif.size()));
    image->setExifData(ReadableTags(std::move(exif)));
    image->setIptcData(DecodeIptc(carried.iptc));
    try {
      image->setXmpPacket(carried.xmp.toStdString());
    } catch (...) {
      image->clearXmpPacket();
      image->clearXmpData();
    }
    image->writeXmpFromPacket(true);
    image->writeMetadata();
    // The written file is copied once, straight from exiv2's buffer: it is as large as the pixels.
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) return tiff;
    const QByteArray written(reinterpret_cast<const char*>(io.mmap()), qsizetype(io.size()));
    io.munmap();
    io.close();
    return written.isEmpty() ? tiff : written;
  } catch (...) {
    return tiff;
  }
}

QByteArray ExifWithOrientation(const QByteArray& exif, int orientation) {
  const QByteArray set = WithOrientation(exif, orientation);
  QBuffer buffer;
  buffer.setData(set);
  if (buffer.open(QIODevice::ReadOnly) && ExifOrientation(buffer, 0, set.size()) == orientation) return set;
  const auto lock = UseExiv2();
  try {
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    if (!exif.isEmpty()) order = Exiv2::ExifParser::decode(data, Bytes(exif), uint32_t(exif.size()));
    data["Exif.Image.Orientation"] = uint16_t(orientation);
    // A directory cannot grow in place: the block is written anew, as the readers of other types
    // write theirs.
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, data);
    return blob.empty() ? set
                        : QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
  } catch (...) {
    return set;
  }
}

QByteArray XmpWithIptc(const PhotoMeta& carried) {
  if (carried.iptc.isEmpty()) return carried.xmp;
  const auto lock = UseExiv2();
  try {
    Exiv2::XmpData data;
    if (!carried.xmp.isEmpty() && Exiv2::XmpParser::decode(data, carried.xmp.toStdString()) != 0)
      return carried.xmp;
    Exiv2::copyIptcToXmp(DecodeIptc(carried.iptc), data);
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, data) != 0) return carried.xmp;
    return QByteArray::fromStdString(packet);
  } catch (...) {
    return carried.xmp;
  }
}

}  // namespace vorlanta::imaging

#pragma GCC diagnostic pop
