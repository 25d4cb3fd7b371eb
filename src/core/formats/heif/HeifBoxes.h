// The meta box of an ISO media file (HEIF, AVIF) read as far as a reader needs it before
// decoding: the primary item, its transformations, the size its coded data really has, and how
// many coded images a decode of it takes (a grid's tiles).
#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>
#include <vector>

namespace vorlanta::imaging {

struct HeifPrimary {
  int angle = 0;          // irot: quarter turns anti-clockwise
  int mirror = -1;        // imir: 0 top to bottom, 1 left to right; -1 none
  bool crop = false;      // clap
  QSize cropped;          // its clean aperture, rounded as libheif rounds it
  QSize ispe;             // the size its 'ispe' property claims
  qsizetype ispeAt = -1;  // where that property's payload starts
  // The size of the picture as its coded data makes it (a grid's output size, the coded image's
  // sequence header), invalid where it cannot be read: then the 'ispe' is all there is.
  QSize coded;
  // The coded images a decode of the primary image takes, its alpha included: 1 for one image,
  // a grid's tiles; and the largest of them.
  int images = 1;
  QSize largestImage;
  int bits = 8;  // a sample's, as the first coded image's configuration says
  // The picture's stored size: the 'ispe', unless it holds the turned size of the coded picture
  // (as libheif 1.15 writes with a quarter turn), which the decoders make.
  QSize Stored() const;
};

// Where an item's data lies in the file: [from, to).
struct HeifItemBytes {
  QByteArray type;  // "Exif", "mime" (XMP, among others), "colr" (an ICC profile's property)
  qsizetype from = 0, to = 0;
};

// The EXIF and MIME items of the whole file b (its metadata), and the properties holding an ICC
// profile (their payloads, after an 8-byte box header); nullopt when the meta box cannot be read,
// or one of them lies in pieces or beyond the file.
std::optional<std::vector<HeifItemBytes>> HeifMetadataItems(const QByteArray& b);

// The primary item of the file's beginning b; nullopt when its meta box, primary item or
// property associations are not all within b.
std::optional<HeifPrimary> ReadHeifPrimary(const QByteArray& b);

}  // namespace vorlanta::imaging
