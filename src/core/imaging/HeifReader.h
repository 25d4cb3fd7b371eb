// HEIC/HEIF through libheif (libde265 decodes): the header, the primary image, its profile, EXIF
// and XMP (exiv2 finds no metadata in libheif's files).
// libheif applies the file's rotation, mirror and crop itself, whatever the policy: it tells the
// size of the picture so turned, and not the stored one that a decode without them would have.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <initializer_list>

#include "imaging/Photo.h"

namespace vorlanta::imaging {

// The ISO media file-type box: true when its major or a compatible brand is one of brands.
bool HasFileTypeBrand(const QByteArray& bytes, std::initializer_list<const char*> brands);

bool IsHeicFile(const QByteArray& bytes);
// The primary image's size from the header, turned as libheif decodes it; invalid when unreadable.
QSize HeicSize(const QByteArray& bytes);
// Bits a pixel that the decode holds besides the picture it returns.
int HeicDecodeBits(const QByteArray& bytes);
// The primary image; null on failure.
QImage DecodeHeic(const QByteArray& bytes);
// The primary image's EXIF (from the TIFF header on) and XMP.
PhotoMeta HeicMeta(const QByteArray& bytes);
// The primary image's ICC profile.
QByteArray HeicIccProfile(const QByteArray& bytes);

}  // namespace vorlanta::imaging
