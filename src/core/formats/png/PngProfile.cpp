/*
 * Extracts the ICC profile from a PNG held in memory, through libpng. PngIccProfile owns the
 * libpng structs and the read position, while ReadPngProfile drives the reading, with ReadPng
 * supplying bytes. An error during reading jumps back into ReadPngProfile and yields an empty
 * array.
 */
#include <png.h>

#include <cstring>

#include "formats/png/PngDecoder.h"
#include "picture/ColourProfile.h"

namespace vorlanta::imaging {
namespace {

struct PngInput {
  const QByteArray* bytes;
  qsizetype at = 0;
};

void ReadPng(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  // at never passes the size, so the difference cannot be negative when cast.
  if (length > size_t(in->bytes->size() - in->at)) png_error(png, "end of file");
  std::memcpy(data, in->bytes->constData() + in->at, length);
  in->at += qsizetype(length);
}
// libpng requires that an error handler not return.
void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPng(png_structp, png_const_charp) {}

// Reads the chunks before the first IDAT; libpng checks the profile against the colour type.
bool ReadPngProfile(png_structp png, png_infop info, PngInput* input, QByteArray* icc) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, input, ReadPng);
  // Benign errors become warnings, which QuietPng drops, so reading goes on.
  png_set_benign_errors(png, 1);
  png_set_chunk_malloc_max(png, png_alloc_size_t(kMaxProfileBytes));
  png_read_info(png, info);
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  // The profile's memory belongs to info, hence the copy before the structs are destroyed.
  if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile && length > 0)
    *icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
  return true;
}

}  // namespace

QByteArray PngIccProfile(const QByteArray& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, QuietPng);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngInput input{&bytes};
  QByteArray icc;
  if (info && !ReadPngProfile(png, info, &input, &icc)) icc.clear();
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return icc;
}

}  // namespace vorlanta::imaging
