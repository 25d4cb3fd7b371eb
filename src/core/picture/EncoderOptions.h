// What the person chose for the encoders of a run, besides what each output carries.
#pragma once

namespace vorlanta::imaging {

struct EncoderOptions {
  int jpegQuality = 75;  // 1 to 100
};

}  // namespace vorlanta::imaging
