// A JPEG's EXIF, XMP and IPTC: read from its segments and laid out in segments for an output.
#pragma once

#include <QByteArray>
#include <vector>

#include "formats/jpeg/JpegCodec.h"
#include "picture/Photo.h"

namespace vorlanta::imaging {

// From its APP1 and APP13 segments; an extended XMP packet is joined to its standard part
// (JoinedXmp).
PhotoMeta ReadJpegMetadata(const QByteArray& file);

// A JPEG's segments for what carried holds: APP1 Exif, APP1 XMP (extended over several segments
// where it does not fit one, XmpSegments), APP13 IPTC. EXIF or IPTC too large for a segment (64 KB)
// is left out.
std::vector<JpegMarker> JpegMetadataMarkers(const PhotoMeta& carried);

// A JPEG's extended XMP (XmpExtension.cpp). Whether the APP1 segment's data is a piece of one.
bool IsXmpExtensionSegment(const QByteArray& app1);
// The standard packet joined with the extended part it names, from the data of the extension
// segments; without the whole part under its digest, the standard packet without the reference.
QByteArray JoinedXmp(const QByteArray& standard, const std::vector<QByteArray>& extensions);
// The APP1 segments' data (signatures included) of a packet: one standard segment, and where the
// packet does not fit one, its largest properties moved into extension segments that the
// standard one names by their MD5 digest. None when the packet cannot be split.
std::vector<QByteArray> XmpSegments(const QByteArray& xmp);

}  // namespace vorlanta::imaging
