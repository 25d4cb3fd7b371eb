// EXIF, XMP and IPTC: read from a file, fitted to an output, and laid out for the containers that
// carry them. exiv2 reads the containers other than JPEG, writes TIFF's, and parses XMP and IPTC;
// a JPEG's segments come straight from libjpeg, and EXIF is fitted in place (ExifFit.h).
// Damaged metadata never fails a picture: what cannot be read is left out. Nothing here throws.
#pragma once

#include <QByteArray>
#include <QSize>
#include <mutex>
#include <vector>

#include "picture/ExifFit.h"
#include "picture/Photo.h"

namespace vorlanta::imaging {

// The EXIF, XMP and IPTC of a whole file of any type exiv2 reads (PNG, TIFF, WebP, HEIF, AVIF...),
// with the EXIF cut to what describes the photograph (no layout of the file's own pixels, no
// thumbnail). Orientation and ICC profile are left to their own readers.
PhotoMeta ReadMetadata(const QByteArray& file);

// What an output made at the size made from a file that carries source is to hold: its EXIF fitted
// (FitExif), its XMP with the same changes where it states them, its IPTC as it is. Stripping the
// position also takes the place where the picture was taken or that it shows: the XMP's GPS,
// city, state, country, location and location-created/shown properties, the IPTC place names.
PhotoMeta FittedMetadata(const PhotoMeta& source, const ExifFit& fit);

// Whether the metadata may hold what stripping the position takes.
bool MayHoldPosition(const PhotoMeta& meta);

// Whether a property's name (such as a PNG text chunk's keyword: ImageMagick writes each property
// as a chunk of its own, "exif:GPSLatitude", "photoshop:City") may name the position or a place.
bool NamesLocation(const QByteArray& name);

// The IPTC records of Photoshop's resources (a JPEG's APP13 segments), the way exiv2 gathers them;
// and the resources holding only the records. Empty when they cannot be read.
QByteArray IptcOfPhotoshopResources(const QByteArray& resources);
QByteArray PhotoshopResourcesOfIptc(const QByteArray& iptc);

// exiv2's XMP toolkit and its namespace registry are not safe to use from several threads: every
// use of exiv2 holds this lock.
std::unique_lock<std::mutex> UseExiv2();

// The text of a PNG chunk "Raw profile type iptc" holding the IPTC records; empty when they cannot
// be read.
QByteArray PngIptcProfile(const QByteArray& iptc);

// The TIFF file with what carried holds written into it; its pixels and layout stay as they are.
// The file unchanged when nothing is carried or exiv2 cannot write it.
QByteArray WithTiffMetadata(const QByteArray& tiff, const PhotoMeta& carried);

// exif (empty or not) with its Orientation tag set to orientation, the tag added where the first
// directory has none.
QByteArray ExifWithOrientation(const QByteArray& exif, int orientation);

// For containers without a place for IPTC records (WebP, AVIF): carried's XMP with the IPTC
// records added as IPTC Core properties.
QByteArray XmpWithIptc(const PhotoMeta& carried);

}  // namespace vorlanta::imaging
