#include "imaging/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/ColourProfile.h"
#include "imaging/PixelFormat.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace vorlanta::imaging {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the caller.
// The functions that call setjmp hold no C++ objects with destructors between setjmp and the jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool acceptTruncated = false;
};

void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

// A file that ends early (a half-copied or half-downloaded picture) would decode with grey where
// the data stopped: it fails like any damaged file instead of passing on half a picture.
void EmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  if (info->err->msg_code == JWRN_JPEG_EOF && !reinterpret_cast<ErrorManager*>(info->err)->acceptTruncated)
    ErrorExit(info);
  ++info->err->num_warnings;
}

// No sound encoder writes more than a few dozen scans; thousands of repeated scans are a known
// way to make a small file take minutes to decode.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    ErrorExit(info);
}

void InstallErrors(jpeg_common_struct* info, ErrorManager* errors) {
  info->err = jpeg_std_error(&errors->base);
  errors->base.error_exit = ErrorExit;
  errors->base.emit_message = EmitMessage;
  errors->base.output_message = Quiet;  // warnings about damaged data are not for the terminal
}

struct Decoder {
  jpeg_decompress_struct info;
  ErrorManager errors;
  jpeg_progress_mgr progress{};
};

// Returns false when the header cannot be read. On success info is ready for decompression.
// With keepProfile the APP2 markers of the header are kept for ReadProfile.
bool ReadHeader(Decoder* d, const QByteArray& bytes, bool keepProfile = false) {
  InstallErrors(reinterpret_cast<jpeg_common_struct*>(&d->info), &d->errors);
  jpeg_create_decompress(&d->info);
  d->progress.progress_monitor = LimitScans;
  d->info.progress = &d->progress;
  if (setjmp(d->errors.jump)) return false;
  jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (keepProfile) jpeg_save_markers(&d->info, JPEG_APP0 + 2, 0xFFFF);
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return false;
  // Markers between later scans are not kept: the profile lies in the header.
  if (keepProfile) jpeg_save_markers(&d->info, JPEG_APP0 + 2, 0);
  return true;
}

// The profile of the kept APP2 markers, into *data (malloc'ed, for the caller to free).
bool ReadProfile(Decoder* d, JOCTET** data, unsigned int* length) {
  if (setjmp(d->errors.jump)) return false;
  return jpeg_read_icc_profile(&d->info, data, length);
}

// The header's profile; empty when it has none.
QByteArray HeaderProfile(Decoder* d) {
  JOCTET* data = nullptr;
  unsigned int length = 0;
  QByteArray icc;
  if (ReadProfile(d, &data, &length) && data && length > 0 && qsizetype(length) <= kMaxProfileBytes)
    icc = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
  std::free(data);
  return icc;
}

// Sets the DCT scale and the output colour space.
bool Prepare(Decoder* d, int eighths) {
  if (setjmp(d->errors.jump)) return false;
  jpeg_decompress_struct& info = d->info;
  info.scale_num = unsigned(std::clamp(eighths, 1, 8));
  info.scale_denom = 8;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;  // BGRA with alpha 0xff is RGB32
  jpeg_calc_output_dimensions(&info);
  return true;
}

// Decodes into *out, which the caller has sized from the output dimensions. CMYK pixels go through
// the file's profile when there is one to apply.
bool Run(Decoder* d, QImage* out, const SrgbTransform* cmykProfile) {
  if (setjmp(d->errors.jump)) return false;
  jpeg_decompress_struct& info = d->info;
  jpeg_start_decompress(&info);
  const bool cmyk = info.out_color_space == JCS_CMYK;
  JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                        info.output_width * 4, 1)
                            : nullptr;
  // Adobe writes CMYK inverted; that is what nearly every CMYK JPEG in the wild carries.
  const bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    uchar* line = out->scanLine(int(info.output_scanline));
    if (!cmyk) {
      JSAMPROW row = line;
      jpeg_read_scanlines(&info, &row, 1);
      continue;
    }
    jpeg_read_scanlines(&info, cmykRow, 1);
    const JSAMPLE* in = cmykRow[0];
    QRgb* px = reinterpret_cast<QRgb*>(line);
    if (cmykProfile) {
      std::fill(px, px + info.output_width, QRgb(0xff000000));
      cmykProfile->Convert(in, px, int(info.output_width));
      continue;
    }
    for (JDIMENSION x = 0; x < info.output_width; ++x, in += 4) {
      int c = in[0], m = in[1], y = in[2], k = in[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Decodes the region of the picture into *out (sized to it), reading through row, which the caller
// owns so that a jump out of libjpeg leaves nothing to destroy. Columns outside the region's
// iMCU columns are not transformed; rows above it are skipped (their data is still read) and
// rows below it decoded, so that a file cut short fails as it does in a full decode.
bool RunRegion(Decoder* d, const QRect& region, QImage* out, std::vector<uchar>* row) {
  if (setjmp(d->errors.jump)) return false;
  jpeg_decompress_struct& info = d->info;
  if (info.out_color_space == JCS_CMYK) return false;
  jpeg_start_decompress(&info);
  JDIMENSION left = JDIMENSION(region.x()), width = JDIMENSION(region.width());
  jpeg_crop_scanline(&info, &left, &width);  // widened to whole iMCU columns
  const size_t shift = size_t(region.x() - int(left)) * 4;
  row->resize(size_t(info.output_width) * 4);
  if (region.y() > 0) jpeg_skip_scanlines(&info, JDIMENSION(region.y()));
  for (int y = 0; y < region.height(); ++y) {
    JSAMPROW samples = row->data();
    jpeg_read_scanlines(&info, &samples, 1);
    std::memcpy(out->scanLine(y), row->data() + shift, size_t(region.width()) * 4);
  }
  // Skipping to the end would not read the rest of the data at all.
  while (info.output_scanline < info.output_height) {
    JSAMPROW samples = row->data();
    jpeg_read_scanlines(&info, &samples, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

struct Encoder {
  jpeg_compress_struct info;
  ErrorManager errors;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Copies the saved markers of the header into *out, which the caller owns.
bool SavedMarkers(Decoder* d, const QByteArray& bytes, std::initializer_list<int> codes,
                  std::vector<JpegMarker>* out) {
  InstallErrors(reinterpret_cast<jpeg_common_struct*>(&d->info), &d->errors);
  jpeg_create_decompress(&d->info);
  if (setjmp(d->errors.jump)) return false;
  for (int code : codes) jpeg_save_markers(&d->info, code, 0xFFFF);
  jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return false;
  for (jpeg_saved_marker_ptr m = d->info.marker_list; m; m = m->next)
    out->push_back({m->marker, QByteArray(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length))});
  return true;
}

// image is in a layout FlattenRowOntoWhite takes; row holds one row of it.
bool Compress(Encoder* e, const QImage* image, int quality, const QByteArray* icc,
              const std::vector<JpegMarker>* markers, QRgb* row) {
  InstallErrors(reinterpret_cast<jpeg_common_struct*>(&e->info), &e->errors);
  jpeg_create_compress(&e->info);
  if (setjmp(e->errors.jump)) return false;
  jpeg_compress_struct& info = e->info;
  jpeg_mem_dest(&info, &e->buffer, &e->size);
  info.image_width = JDIMENSION(image->width());
  info.image_height = JDIMENSION(image->height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;  // RGB32 in memory on little-endian
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.density_unit = 1;  // dots per inch, as the platform's encoder writes
  info.X_density = 96;
  info.Y_density = 96;
  jpeg_start_compress(&info, TRUE);
  for (const JpegMarker& m : *markers) {
    if (m.code < JPEG_APP0 + 2)
      jpeg_write_marker(&info, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()), unsigned(m.data.size()));
  }
  if (!icc->isEmpty())
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc->constData()), unsigned(icc->size()));
  for (const JpegMarker& m : *markers) {
    if (m.code >= JPEG_APP0 + 2)
      jpeg_write_marker(&info, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()), unsigned(m.data.size()));
  }
  while (info.next_scanline < info.image_height) {
    // Rows are flattened one at a time: a flattened copy of a whole photograph costs as much as
    // the encoding.
    const QRgb* flat = FlattenRowOntoWhite(*image, int(info.next_scanline), row);
    JSAMPROW samples = reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(flat));
    jpeg_write_scanlines(&info, &samples, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

QSize JpegSize(const QByteArray& bytes) {
  const std::optional<JpegLayout> layout = ReadJpegLayout(bytes);
  return layout ? layout->size : QSize();
}

std::optional<JpegLayout> ReadJpegLayout(const QByteArray& bytes) {
  Decoder d;
  std::optional<JpegLayout> layout;
  if (ReadHeader(&d, bytes)) {
    const jpeg_decompress_struct& info = d.info;
    JpegLayout l;
    l.size = QSize(int(info.image_width), int(info.image_height));
    l.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Progressive and multi-scan files keep every coefficient of the picture until the last scan,
    // whatever the scale of the decode: 64 of 2 bytes per block, blocks padded to whole MCUs.
    if (info.progressive_mode || info.comps_in_scan < info.num_components) {
      for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const qint64 across = (qint64(comp.width_in_blocks) + comp.h_samp_factor - 1) / comp.h_samp_factor *
                              comp.h_samp_factor;
        const qint64 down = (qint64(comp.height_in_blocks) + comp.v_samp_factor - 1) / comp.v_samp_factor *
                            comp.v_samp_factor;
        l.coefficientBytes += across * down * qint64(sizeof(JBLOCK));
      }
    }
    layout = l;
  }
  jpeg_destroy_decompress(&d.info);
  return layout;
}

QImage DecodeJpeg(const QByteArray& bytes, int eighths, bool acceptTruncated) {
  Decoder d;
  d.errors.acceptTruncated = acceptTruncated;
  QImage image;
  if (ReadHeader(&d, bytes, true) && Prepare(&d, eighths)) {
    std::shared_ptr<const SrgbTransform> cmykProfile;
    if (d.info.out_color_space == JCS_CMYK) {
      const QByteArray icc = HeaderProfile(&d);
      if (ProfileUseFor(icc, false) == ProfileUse::Applied)
        cmykProfile = SrgbTransform::ForProfile(icc, d.info.saw_Adobe_marker ? SrgbTransform::Input::Cmyk8Inverted
                                                                             : SrgbTransform::Input::Cmyk8);
    }
    image = NewImage(QSize(int(d.info.output_width), int(d.info.output_height)), QImage::Format_RGB32);
    if (!image.isNull() && !Run(&d, &image, cmykProfile.get())) image = QImage();
  }
  jpeg_destroy_decompress(&d.info);
  return image;
}

QByteArray JpegIccProfile(const QByteArray& bytes) {
  Decoder d;
  QByteArray icc;
  if (ReadHeader(&d, bytes, true)) icc = HeaderProfile(&d);
  jpeg_destroy_decompress(&d.info);
  return icc;
}

QImage DecodeJpegRegion(const QByteArray& bytes, const QRect& region) {
  Decoder d;
  QImage image;
  std::vector<uchar> row;
  if (ReadHeader(&d, bytes) && Prepare(&d, 8) && region.x() >= 0 && region.y() >= 0 &&
      region.right() < int(d.info.image_width) && region.bottom() < int(d.info.image_height) &&
      !region.isEmpty()) {
    image = NewImage(region.size(), QImage::Format_RGB32);
    if (!image.isNull() && !RunRegion(&d, region, &image, &row)) image = QImage();
  }
  jpeg_destroy_decompress(&d.info);
  return image;
}

std::vector<JpegMarker> ReadJpegMarkers(const QByteArray& bytes, std::initializer_list<int> codes) {
  Decoder d;
  std::vector<JpegMarker> markers;
  if (!SavedMarkers(&d, bytes, codes, &markers)) markers.clear();
  jpeg_destroy_decompress(&d.info);
  return markers;
}

QByteArray EncodeJpeg(const QImage& image, int quality, const QByteArray& icc, const std::vector<JpegMarker>& markers) {
  const QImage source = IsFlattenable(image.format()) ? image : ToWorkingFormat(image);
  if (source.isNull()) return {};
  std::vector<QRgb> row(size_t(source.width()));
  Encoder e;
  QByteArray bytes;
  if (Compress(&e, &source, quality, &icc, &markers, row.data()))
    bytes = QByteArray(reinterpret_cast<const char*>(e.buffer), qsizetype(e.size));
  jpeg_destroy_compress(&e.info);
  std::free(e.buffer);
  return bytes;
}

}  // namespace vorlanta::imaging
