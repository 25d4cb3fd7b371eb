// HEIC/HEIF through libheif (libde265 decodes, x265 encodes): the header, the primary image, its
// orientation, profile, EXIF and XMP (exiv2 finds no metadata in libheif's files), and the encoder.
// The primary image is decoded as stored, and its rotation and mirror ('irot', 'imir') are its
// orientation, which turns it like any other type's. An image with a crop ('clap') is decoded
// with all of them applied by libheif (its orientation is then 1): the crop needs libheif.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <initializer_list>
#include <utility>

class QIODevice;

#include "picture/EncoderOptions.h"
#include "picture/Photo.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

// The ISO media file-type box: true when its major or a compatible brand is one of brands.
bool HasFileTypeBrand(const QByteArray& bytes, std::initializer_list<const char*> brands);

bool IsHeicFile(const QByteArray& bytes);
// The primary image's size from the header (cropped and turned when it has a crop); invalid when
// unreadable.
QSize HeicSize(const QByteArray& bytes);
// Bits a pixel that the decode holds besides the picture it returns.
int HeicDecodeBits(const QByteArray& bytes);
// What the decode holds besides, whatever the picture's size.
qint64 HeicDecodeHeld(const QByteArray& bytes);
// Whether its samples have more than 8 bits, which the decode keeps (a 16-bit picture).
bool HeicDecodesDeep(const QByteArray& bytes);
// The primary image; null on failure.
// The primary image's rotation and mirror as the EXIF orientation that means the same turn: 1
// without them, and for an image with a crop.
int HeicOrientation(QIODevice& file);
// The EXIF orientation of the quarter turns anti-clockwise (irot's angle) followed by a mirror
// (imir's mode: 0 top to bottom, 1 left to right, -1 none), the order these files keep.
int OrientationOfTurn(int angle, int mirror);
// The turn (angle, mirror) that OrientationOfTurn makes the orientation of.
std::pair<int, int> TurnOfOrientation(int orientation);
QImage DecodeHeic(const QByteArray& bytes);
// The primary image's EXIF (from the TIFF header on) and XMP.
PhotoMeta HeicMeta(const QByteArray& bytes);
// The primary image's ICC profile.
QByteArray HeicIccProfile(const QByteArray& bytes);

// Whether libheif has an HEVC encoder here (a build without x265 reads HEIC only).
bool HeicEncoderPresent();
// HEVC 4:2:0 at libheif's quality kHeicQuality, x265's fastest preset on the calling thread; 8-bit,
// or kHeicDeepBits-bit from a deep (16-bit) picture;
// transparency kept as an alpha plane; carried's orientation as irot and imir, its profile,
// EXIF and XMP (with its IPTC) written with it. Empty on failure, also without an encoder.
// A quality of 1 to 100 is libheif's own (kHeicQuality without one).
QByteArray EncodeHeic(const QImage& image, const PhotoMeta& carried, const Stop& stop = Stop(),
                      const EncoderOptions& options = EncoderOptions());
// 0 to 100; 50 is libheif's default (x265's rate factor 25).
constexpr int kHeicQuality = 50;
constexpr int kHeicDeepBits = 10;

}  // namespace vorlanta::imaging
