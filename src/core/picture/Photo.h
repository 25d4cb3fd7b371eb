// What a photograph carries besides its pixels, and how a run treats it: the orientation that a
// viewer applies, the colour profile, and the EXIF, XMP and IPTC metadata.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

namespace vorlanta::imaging {

// The choices of a run. The defaults treat a photograph as viewers show it and keep what it
// carries; each choice can give back the plain behaviour (stored orientation, nothing carried).
struct PhotoPolicy {
  bool applyOrientation = true;  // decodes are turned to the EXIF orientation
  bool keepMetadata = true;      // outputs get the source's EXIF, XMP and IPTC
  bool stripGps = false;         // ... without the GPS position and the place names
  // Byte copies (a conversion to the source's own type, a picture left at its size) are the file
  // itself, whatever the run strips; otherwise what is stripped is taken out of their bytes too.
  bool plainCopies = false;
  int jpegQuality = 75;  // 1 to 100
  // The other encoders' choices (EncoderOptions): WebP's, AVIF's and HEIC's quality (0: their
  // defaults), lossless, a byte limit and a depth.
  int quality = 0;
  bool lossless = false;
  qint64 maxBytes = 0;
  int depth = 0;
  // Pixels turned into sRGB through the file's profile, which no output then carries, whatever
  // metadata is kept (a recipe's colour step).
  bool toSrgb = false;
  bool operator==(const PhotoPolicy& o) const {
    return applyOrientation == o.applyOrientation && keepMetadata == o.keepMetadata &&
           stripGps == o.stripGps && plainCopies == o.plainCopies && jpegQuality == o.jpegQuality &&
           quality == o.quality && lossless == o.lossless && maxBytes == o.maxBytes && depth == o.depth &&
           toSrgb == o.toSrgb;
  }
  // Whether a file's profile is looked at: to carry it or to apply it.
  bool UsesProfiles() const { return keepMetadata || toSrgb; }
  // Whether byte copies keep everything the file holds.
  bool CopiesWhole() const { return plainCopies || (keepMetadata && !stripGps); }
};

// What a file carries besides its pixels, as read from it; or, handed to an encoder, what the
// output is to carry (already fitted to the output: orientation reset, sizes updated).
struct PhotoMeta {
  int orientation = 1;  // EXIF orientation, 1 to 8; 1 when the file has none
  QByteArray icc;       // ICC profile
  QByteArray exif;      // from the TIFF header on (no "Exif\0\0" prefix)
  QByteArray xmp;       // the XMP packet
  QByteArray iptc;      // IPTC-IIM records
  // The resolution in dots per inch across and down; empty when the file states none. It goes into
  // every output that can hold it, whatever the run strips: it is the picture's print size.
  QSizeF dpi;
  bool IsEmpty() const { return icc.isEmpty() && exif.isEmpty() && xmp.isEmpty() && iptc.isEmpty(); }
};

}  // namespace vorlanta::imaging
