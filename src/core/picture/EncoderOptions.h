// What the person chose for the encoders of a run, besides what each output carries.
#pragma once

#include <QtGlobal>

namespace vorlanta::imaging {

struct EncoderOptions {
  int jpegQuality = 75;  // 1 to 100
  // 1 to 100 for WebP, AVIF and HEIC, each mapped to its encoder's own scale (see their codecs);
  // 0: each one's default, as the specified jobs write them.
  int quality = 0;
  bool lossless = false;  // WebP and AVIF: every pixel kept exactly, quality not asked
  // More than 0: the output may take at most this many bytes; a type with a quality is written at
  // the highest one that fits (a search, encoding in memory), any other fails when it does not fit.
  qint64 maxBytes = 0;
  // Bits a channel written (8, or a deep depth the type has: PictureType::depths); 0: the
  // picture's own, 8 or the type's deep depth.
  int depth = 0;
  bool operator==(const EncoderOptions& o) const {
    return jpegQuality == o.jpegQuality && quality == o.quality && lossless == o.lossless &&
           maxBytes == o.maxBytes && depth == o.depth;
  }
};

}  // namespace vorlanta::imaging
