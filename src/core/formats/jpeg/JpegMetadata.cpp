/*
 * Converts between the APP1 and APP13 segments of a JPEG and the bare EXIF, XMP and IPTC held in a
 * PhotoMeta. Reading tells the segments apart by their signatures and cuts these off; writing puts
 * them back, so the EXIF and Photoshop constants serve both directions. Reading leaves the other
 * fields of PhotoMeta at their defaults.
 */
#include "formats/jpeg/JpegMetadata.h"

#include "formats/PictureTypes.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {
namespace {

const char kExifSignature[] = "Exif\0\0";                     // 6 bytes
const char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // and its NUL: 29 bytes
const char kPhotoshopSignature[] = "Photoshop 3.0";           // and its NUL: 14 bytes
constexpr int kMaxSegment = 65533;                            // 65535 less the length field
constexpr int kApp1 = 0xE1, kApp13 = 0xED;

}  // namespace

PhotoMeta ReadJpegMetadata(const QByteArray& file) {
  PhotoMeta meta;
  QByteArray resources;
  std::vector<QByteArray> extensions;
  for (const JpegMarker& m : ReadJpegMarkers(file, {kApp1, kApp13})) {
    // The first EXIF and the first standard XMP segment win; a later one matches no branch and is
    // skipped.
    if (m.code == kApp1 && meta.exif.isEmpty() && StartsWith(m.data, kExifSignature, 6))
      meta.exif = m.data.mid(6);
    else if (m.code == kApp1 && meta.xmp.isEmpty() && StartsWith(m.data, kXmpSignature, 29))
      meta.xmp = m.data.mid(29);
    else if (m.code == kApp1 && IsXmpExtensionSegment(m.data))
      extensions.push_back(m.data);
    else if (m.code == kApp13 && StartsWith(m.data, kPhotoshopSignature, 14))
      resources += m.data.mid(14);
  }
  meta.xmp = JoinedXmp(meta.xmp, extensions);
  // Photoshop resources may run over several APP13 segments, so they are joined in file order
  // before being parsed as one block.
  if (!resources.isEmpty()) meta.iptc = IptcOfPhotoshopResources(resources);
  return meta;
}

std::vector<JpegMarker> JpegMetadataMarkers(const PhotoMeta& carried) {
  std::vector<JpegMarker> markers;
  // 65533 less the 6 signature bytes leaves 65527 for the EXIF.
  if (!carried.exif.isEmpty() && carried.exif.size() <= kMaxSegment - 6)
    markers.push_back({kApp1, QByteArray(kExifSignature, 6) + carried.exif});
  for (const QByteArray& segment : XmpSegments(carried.xmp)) markers.push_back({kApp1, segment});
  if (!carried.iptc.isEmpty()) {
    const QByteArray resources = PhotoshopResourcesOfIptc(carried.iptc);
    if (!resources.isEmpty() && resources.size() <= kMaxSegment - 14)
      markers.push_back({kApp13, QByteArray(kPhotoshopSignature, 14) + resources});
  }
  return markers;
}

}  // namespace vorlanta::imaging
