// A camera's metadata written into test pictures, and what a written file holds: both through
// exiv2, a reader independent of the program's own JPEG and PNG writers. Test targets that include
// this link PkgConfig::EXIV2.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <string>

#include "imaging/Save.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace vorlanta::testing {

struct CameraMeta {
  int orientation = 6;
  QSize pixels{999, 888};  // PixelXDimension, PixelYDimension
};

inline constexpr char kModel[] = "Vorcam X1";
inline constexpr char kTaken[] = "2024:05:06 07:08:09";
inline constexpr char kRating[] = "4";
inline constexpr char kKeyword[] = "harbour";
inline constexpr char kCity[] = "Vorhaven";

// The place names of a photograph, in the XMP and the IPTC: where it was taken and what it shows.
inline void AddPlace(Exiv2::XmpData& xmp, Exiv2::IptcData& iptc) {
  xmp["Xmp.photoshop.City"] = kCity;
  xmp["Xmp.photoshop.Country"] = "Vorland";
  xmp["Xmp.iptc.Location"] = "Quay 4";
  xmp["Xmp.iptc.CountryCode"] = "VL";
  Exiv2::XmpTextValue value("");
  value.setXmpArrayType(Exiv2::XmpValue::xaBag);
  xmp.add(Exiv2::XmpKey("Xmp.iptcExt.LocationShown"), &value);
  value.setXmpArrayType(Exiv2::XmpValue::xaNone);
  value.setXmpStruct();
  xmp.add(Exiv2::XmpKey("Xmp.iptcExt.LocationShown[1]"), &value);
  xmp["Xmp.iptcExt.LocationShown[1]/iptcExt:City"] = kCity;
  iptc["Iptc.Application2.City"] = kCity;
  iptc["Iptc.Application2.SubLocation"] = "Quay 4";
  iptc["Iptc.Application2.CountryName"] = "Vorland";
}

// The camera's EXIF, as exiv2 holds it: make and model, date taken, orientation, pixel dimensions,
// a GPS position and a 160 x 120 JPEG thumbnail.
inline Exiv2::ExifData CameraExif(const CameraMeta& meta = {}) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Vorcam";
  exif["Exif.Image.Model"] = kModel;
  exif["Exif.Image.Orientation"] = uint16_t(meta.orientation);
  exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
  exif["Exif.Photo.DateTimeOriginal"] = kTaken;
  exif["Exif.Photo.PixelXDimension"] = uint16_t(meta.pixels.width());
  exif["Exif.Photo.PixelYDimension"] = uint32_t(meta.pixels.height());
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  exif["Exif.GPSInfo.GPSLatitude"] = "52/1 30/1 0/1";
  QImage thumb(160, 120, QImage::Format_RGB32);
  thumb.fill(Qt::darkGreen);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  thumb.save(&buffer, "jpeg");
  Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                          long(jpeg.size()));
  return exif;
}

// The EXIF block (from the TIFF header on) of CameraExif.
inline QByteArray CameraExifBlock(Exiv2::ByteOrder order = Exiv2::littleEndian, const CameraMeta& meta = {}) {
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, CameraExif(meta));
  return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// CameraExif, an XMP rating and GPS position and an IPTC keyword, as a file carries them.
inline imaging::PhotoMeta CameraPhotoMeta(const CameraMeta& meta = {}) {
  imaging::PhotoMeta photo;
  photo.exif = CameraExifBlock(Exiv2::littleEndian, meta);
  photo.orientation = meta.orientation;
  Exiv2::XmpData xmp;
  xmp["Xmp.xmp.Rating"] = kRating;
  xmp["Xmp.exif.GPSLatitude"] = "52,30.0N";
  xmp["Xmp.tiff.Orientation"] = std::to_string(meta.orientation);
  xmp["Xmp.exif.PixelXDimension"] = std::to_string(meta.pixels.width());
  xmp["Xmp.exif.PixelYDimension"] = std::to_string(meta.pixels.height());
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Keywords"] = kKeyword;
  AddPlace(xmp, iptc);
  std::string packet;
  Exiv2::XmpParser::encode(packet, xmp);
  photo.xmp = QByteArray::fromStdString(packet);
  const Exiv2::DataBuf records = Exiv2::IptcParser::encode(iptc);
  photo.iptc = QByteArray(reinterpret_cast<const char*>(records.pData_), qsizetype(records.size_));
  return photo;
}

// Writes CameraExif, an XMP rating and GPS position and an IPTC keyword into the picture file.
// exiv2 puts a PNG's EXIF into an old text profile, which orientation readers pass over; PNG
// pictures with an eXIf chunk come from the program's own encoder (Save with CameraPhotoMeta).
inline bool WriteCameraMetadata(const QString& path, const CameraMeta& meta = {}) {
  try {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    image->setExifData(CameraExif(meta));
    image->iptcData()["Iptc.Application2.Keywords"] = kKeyword;
    image->xmpData()["Xmp.xmp.Rating"] = kRating;
    image->xmpData()["Xmp.exif.GPSLatitude"] = "52,30.0N";
    image->xmpData()["Xmp.tiff.Orientation"] = std::to_string(meta.orientation);
    image->xmpData()["Xmp.exif.PixelXDimension"] = std::to_string(meta.pixels.width());
    image->xmpData()["Xmp.exif.PixelYDimension"] = std::to_string(meta.pixels.height());
    AddPlace(image->xmpData(), image->iptcData());
    image->writeMetadata();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

struct FoundMeta {
  QString model, taken, rating, keyword;
  int orientation = 0;  // 0: no tag
  QSize pixels;         // PixelXDimension, PixelYDimension
  bool thumbnail = false;
  bool gps = false;         // in the EXIF
  bool xmpGps = false;      // in the XMP
  bool place = false;       // a place name (AddPlace) in the XMP or the IPTC
  int xmpOrientation = 0;   // tiff:Orientation; 0: none
  QSize xmpPixels;          // exif:PixelXDimension, exif:PixelYDimension
  bool fileLayout = false;  // tags of a TIFF file's own layout in the EXIF
  bool Any() const { return !model.isEmpty() || !rating.isEmpty() || !keyword.isEmpty(); }
};

inline FoundMeta FoundIn(const Exiv2::ExifData& exif) {
  FoundMeta found;
  for (const Exiv2::Exifdatum& d : exif) {
    const std::string key = d.key();
    if (key == "Exif.Image.Model") found.model = QString::fromStdString(d.toString()).trimmed();
    if (key == "Exif.Photo.DateTimeOriginal") found.taken = QString::fromStdString(d.toString());
    if (key == "Exif.Image.Orientation") found.orientation = int(d.toLong());
    if (key == "Exif.Photo.PixelXDimension") found.pixels.setWidth(int(d.toLong()));
    if (key == "Exif.Photo.PixelYDimension") found.pixels.setHeight(int(d.toLong()));
    if (key == "Exif.Image.BitsPerSample" || key == "Exif.Image.StripOffsets") found.fileLayout = true;
    found.thumbnail |= d.groupName() == "Thumbnail";
    found.gps |= d.groupName() == "GPSInfo";
  }
  return found;
}

inline FoundMeta ReadFoundMeta(const QString& path) {
  FoundMeta found;
  try {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    found = FoundIn(image->exifData());
    for (const Exiv2::Iptcdatum& d : image->iptcData()) {
      if (d.key() == "Iptc.Application2.Keywords") found.keyword = QString::fromStdString(d.toString());
      found.place |= d.record() == Exiv2::IptcDataSets::application2 && d.tag() >= 90 && d.tag() <= 101;
    }
    for (const Exiv2::Xmpdatum& d : image->xmpData()) {
      if (d.key() == "Xmp.xmp.Rating") found.rating = QString::fromStdString(d.toString());
      found.xmpGps |= d.key().rfind("Xmp.exif.GPS", 0) == 0;
      for (const char* place : {"Xmp.photoshop.City", "Xmp.photoshop.Country", "Xmp.iptc.Location",
                                "Xmp.iptc.CountryCode", "Xmp.iptcExt.Location"})
        found.place |= d.key().rfind(place, 0) == 0;
      if (d.key() == "Xmp.tiff.Orientation") found.xmpOrientation = int(d.toLong());
      if (d.key() == "Xmp.exif.PixelXDimension") found.xmpPixels.setWidth(int(d.toLong()));
      if (d.key() == "Xmp.exif.PixelYDimension") found.xmpPixels.setHeight(int(d.toLong()));
    }
  } catch (const std::exception&) {
  }
  return found;
}

}  // namespace vorlanta::testing

#pragma GCC diagnostic pop
