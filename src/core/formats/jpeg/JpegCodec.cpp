#include "formats/jpeg/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/ByteStream.h"
#include "picture/ColourProfile.h"
#include "picture/PixelFormat.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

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
  const Stop* stop = nullptr;  // asked while decoding; none for a header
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

// libjpeg calls it for every row read and every pass: a stop abandons the decode here too.
void Monitor(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    ErrorExit(info);
  const Stop* stop = reinterpret_cast<ErrorManager*>(info->err)->stop;
  if (stop && stop->Asked()) ErrorExit(info);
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
  d->progress.progress_monitor = Monitor;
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

// Converts a row of CMYK samples to RGB32.
void CmykRow(const JSAMPLE* in, QRgb* px, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// The rows of a JPEG as it is decoded. Every step that calls libjpeg sets its own jump and holds
// nothing with a destructor, so that a jump out of libjpeg leaves nothing to destroy.
class JpegRows : public RowReader {
 public:
  JpegRows() = default;
  ~JpegRows() override {
    if (created_) jpeg_destroy_decompress(&d_.info);
  }
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  // region: the part wanted, in the coordinates of the scaled picture; empty for all of it.
  // Columns outside its iMCU columns are not transformed, rows above it are skipped.
  bool Open(const QByteArray& bytes, int eighths, bool acceptTruncated, const QRect& region, Stop stop,
            const DecodeOptions& options) {
    stop_ = std::move(stop);
    d_.errors.acceptTruncated = acceptTruncated;
    d_.errors.stop = &stop_;
    created_ = true;  // ReadHeader creates the decompressor first
    if (!ReadHeader(&d_, bytes, true) || !Prepare(&d_, eighths)) return false;
    const QRect all(0, 0, int(d_.info.output_width), int(d_.info.output_height));
    region_ = region.isEmpty() ? all : region;
    if (!all.contains(region_)) return false;
    cmyk_ = d_.info.out_color_space == JCS_CMYK;
    if (cmyk_ && region_ != all) return false;
    if (cmyk_) {
      // CMYK pixels go through the file's profile when there is one to apply.
      const QByteArray icc = HeaderProfile(&d_);
      if (options.applyProfiles && ProfileUseFor(icc, false) == ProfileUse::Applied)
        cmykProfile_ =
            SrgbTransform::ForProfile(icc, d_.info.saw_Adobe_marker ? SrgbTransform::Input::Cmyk8Inverted
                                                                    : SrgbTransform::Input::Cmyk8);
    }
    if (!Start()) return false;
    const size_t samples = size_t(d_.info.output_width) * 4;
    decoded_.resize(samples);
    if (cmyk_) row_.resize(samples);
    return true;
  }
  QSize Size() const override { return region_.size(); }
  QImage::Format Format() const override { return QImage::Format_RGB32; }

  const uchar* Row(int y) override {
    if (failed_ || y < next_ - 1 || y >= region_.height()) return nullptr;
    if (y == next_ - 1) return current_;
    if (!Skip(JDIMENSION(y - next_)) || !Read()) {
      failed_ = true;
      return nullptr;
    }
    next_ = y + 1;
    current_ = Rgb();
    return current_;
  }

  // Decodes straight into out (region width pixels): the next row, for a whole decode.
  bool ReadInto(uchar* out) {
    if (failed_ || next_ >= region_.height()) return false;
    const bool direct = !cmyk_ && shift_ == 0 && d_.info.output_width == JDIMENSION(region_.width());
    if (!(direct ? ReadRaw(out) : Read())) return failed_ = true, false;
    if (!direct) std::memcpy(out, Rgb(), size_t(region_.width()) * 4);
    ++next_;
    return true;
  }

  bool Finish() override {
    if (failed_) return false;
    // The rows below are read, not skipped to the end (which reads nothing), so that a file cut
    // short fails here as in a whole decode; skipping all but the last does not transform them.
    const JDIMENSION left = d_.info.output_height - d_.info.output_scanline;
    if (left > 0 && (!Skip(left - 1) || !Read())) return false;
    return End();
  }

 private:
  bool Start() {
    if (setjmp(d_.errors.jump)) return false;
    jpeg_start_decompress(&d_.info);
    // libjpeg widens the columns to whole iMCU columns on the left only. The upsampling of the
    // chroma at the window's edges repeats the edge instead of reading the neighbours, so the
    // window keeps two columns beyond the region on either side: its pixels are the whole decode's.
    const int from = std::max(region_.x() - 2, 0);
    const int to = std::min(region_.x() + region_.width() + 2, int(d_.info.output_width));
    JDIMENSION left = JDIMENSION(from), width = JDIMENSION(to - from);
    if (width != d_.info.output_width) jpeg_crop_scanline(&d_.info, &left, &width);
    shift_ = size_t(region_.x() - int(left)) * 4;
    if (region_.y() > 0) jpeg_skip_scanlines(&d_.info, JDIMENSION(region_.y()));
    return true;
  }
  bool Skip(JDIMENSION lines) {
    if (lines == 0) return true;
    if (setjmp(d_.errors.jump)) return false;
    jpeg_skip_scanlines(&d_.info, lines);
    return true;
  }
  bool ReadRaw(uchar* into) {
    if (setjmp(d_.errors.jump)) return false;
    JSAMPROW samples = into;
    return jpeg_read_scanlines(&d_.info, &samples, 1) == 1;
  }
  bool Read() { return ReadRaw(decoded_.data()); }
  const uchar* Rgb() {
    if (cmyk_) {
      QRgb* px = reinterpret_cast<QRgb*>(row_.data());
      if (cmykProfile_) {
        std::fill(px, px + d_.info.output_width, QRgb(0xff000000));
        cmykProfile_->Convert(decoded_.data(), px, int(d_.info.output_width));
        return row_.data();
      }
      // Adobe writes CMYK inverted; that is what nearly every CMYK JPEG in the wild carries.
      CmykRow(decoded_.data(), px, d_.info.output_width, d_.info.saw_Adobe_marker);
      return row_.data();
    }
    return decoded_.data() + shift_;
  }
  bool End() {
    if (setjmp(d_.errors.jump)) return false;
    jpeg_finish_decompress(&d_.info);
    return true;
  }

  Decoder d_;
  Stop stop_;
  bool created_ = false;
  QRect region_;
  size_t shift_ = 0;
  bool cmyk_ = false;
  std::shared_ptr<const SrgbTransform> cmykProfile_;
  bool failed_ = false;
  int next_ = 0;                // the row of the region that the decoder gives next
  std::vector<uchar> decoded_;  // a row as libjpeg gives it
  std::vector<uchar> row_;      // a CMYK row turned to RGB32
  const uchar* current_ = nullptr;
};

// A whole decode through the rows.
QImage DecodeAll(JpegRows& rows) {
  QImage image = NewImage(rows.Size(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < image.height(); ++y)
    if (!rows.ReadInto(image.scanLine(y))) return QImage();
  return rows.Finish() ? image : QImage();
}

// The encoded bytes go to the stream in chunks as libjpeg makes them: a file is never held whole.
constexpr size_t kChunk = size_t(64) << 10;
struct Destination {
  jpeg_destination_mgr base;
  ByteStream* out;
  std::vector<JOCTET> chunk;
};

void InitDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  d->base.next_output_byte = d->chunk.data();
  d->base.free_in_buffer = d->chunk.size();
}
boolean EmptyDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  if (!d->out->Write(reinterpret_cast<const char*>(d->chunk.data()), qint64(d->chunk.size())))
    ERREXIT(info, JERR_FILE_WRITE);
  InitDestination(info);
  return TRUE;
}
void TermDestination(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  if (!d->out->Write(reinterpret_cast<const char*>(d->chunk.data()),
                     qint64(d->chunk.size() - d->base.free_in_buffer)))
    ERREXIT(info, JERR_FILE_WRITE);
}

struct Encoder {
  jpeg_compress_struct info;
  ErrorManager errors;
  Destination destination;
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
    out->push_back(
        {m->marker, QByteArray(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length))});
  return true;
}

// rows are in a layout FlattenRowOntoWhite takes; row holds one row of them.
bool Compress(Encoder* e, RowReader& rows, int quality, const QByteArray* icc,
              const std::vector<JpegMarker>* markers, QSizeF dpi, const Stop* stop, QRgb* row) {
  InstallErrors(reinterpret_cast<jpeg_common_struct*>(&e->info), &e->errors);
  jpeg_create_compress(&e->info);
  if (setjmp(e->errors.jump)) return false;
  jpeg_compress_struct& info = e->info;
  e->destination.base.init_destination = InitDestination;
  e->destination.base.empty_output_buffer = EmptyDestination;
  e->destination.base.term_destination = TermDestination;
  info.dest = &e->destination.base;
  const QSize size = rows.Size();
  info.image_width = JDIMENSION(size.width());
  info.image_height = JDIMENSION(size.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;  // RGB32 in memory on little-endian
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.density_unit = 1;  // dots per inch, as the platform's encoder writes
  const QSizeF density = OutputDpi(dpi);
  info.X_density = UINT16(std::clamp(std::lround(density.width()), 1L, 65535L));
  info.Y_density = UINT16(std::clamp(std::lround(density.height()), 1L, 65535L));
  jpeg_start_compress(&info, TRUE);
  for (const JpegMarker& m : *markers) {
    if (m.code < JPEG_APP0 + 2)
      jpeg_write_marker(&info, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()),
                        unsigned(m.data.size()));
  }
  if (!icc->isEmpty())
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc->constData()), unsigned(icc->size()));
  for (const JpegMarker& m : *markers) {
    if (m.code >= JPEG_APP0 + 2)
      jpeg_write_marker(&info, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()),
                        unsigned(m.data.size()));
  }
  while (info.next_scanline < info.image_height) {
    const uchar* line = rows.Row(int(info.next_scanline));
    if (!line || stop->Asked()) return false;
    // Rows are flattened one at a time: a flattened copy of a whole photograph costs as much as
    // the encoding.
    const QRgb* flat =
        FlattenRowOntoWhite(reinterpret_cast<const QRgb*>(line), size.width(), rows.Format(), row);
    JSAMPROW samples = reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(flat));
    jpeg_write_scanlines(&info, &samples, 1);
  }
  jpeg_finish_compress(&info);
  return rows.Finish();
}

}  // namespace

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
        const qint64 across =
            (qint64(comp.width_in_blocks) + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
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

QImage DecodeJpeg(const QByteArray& bytes, int eighths, bool acceptTruncated, const Stop& stop,
                  const DecodeOptions& options) {
  JpegRows rows;
  return rows.Open(bytes, eighths, acceptTruncated, QRect(), stop, options) ? DecodeAll(rows) : QImage();
}

QByteArray JpegIccProfile(const QByteArray& bytes) {
  Decoder d;
  QByteArray icc;
  if (ReadHeader(&d, bytes, true)) icc = HeaderProfile(&d);
  jpeg_destroy_decompress(&d.info);
  return icc;
}

QImage DecodeJpegRegion(const QByteArray& bytes, const QRect& region, const Stop& stop,
                        const DecodeOptions& options) {
  if (region.isEmpty()) return {};
  JpegRows rows;
  return rows.Open(bytes, 8, false, region, stop, options) ? DecodeAll(rows) : QImage();
}

std::unique_ptr<RowReader> JpegRowReader(const QByteArray& bytes, int eighths, const QRect& region,
                                         const Stop& stop, const DecodeOptions& options) {
  auto rows = std::make_unique<JpegRows>();
  if (!rows->Open(bytes, eighths, false, region, stop, options)) return nullptr;
  return rows;
}

std::vector<JpegMarker> ReadJpegMarkers(const QByteArray& bytes, std::initializer_list<int> codes) {
  Decoder d;
  std::vector<JpegMarker> markers;
  if (!SavedMarkers(&d, bytes, codes, &markers)) markers.clear();
  jpeg_destroy_decompress(&d.info);
  return markers;
}

bool EncodeJpeg(const QImage& image, int quality, const QByteArray& icc,
                const std::vector<JpegMarker>& markers, QSizeF dpi, const Stop& stop, ByteStream& out) {
  const QImage source = IsFlattenable(image.format()) ? image : ToEightBits(ToWorkingFormat(image));
  if (source.isNull()) return false;
  ImageRows rows(source);
  return EncodeJpeg(rows, quality, icc, markers, dpi, stop, out);
}

bool EncodeJpeg(RowReader& rows, int quality, const QByteArray& icc, const std::vector<JpegMarker>& markers,
                QSizeF dpi, const Stop& stop, ByteStream& out) {
  if (rows.Size().isEmpty() || !IsFlattenable(rows.Format())) return false;
  std::vector<QRgb> row(size_t(rows.Size().width()));
  Encoder e;
  e.destination.out = &out;
  e.destination.chunk.resize(kChunk);
  const bool written = Compress(&e, rows, quality, &icc, &markers, dpi, &stop, row.data());
  jpeg_destroy_compress(&e.info);
  return written;
}

QByteArray EncodeJpeg(const QImage& image, int quality, const QByteArray& icc,
                      const std::vector<JpegMarker>& markers, QSizeF dpi, const Stop& stop) {
  ByteArrayStream out;
  return EncodeJpeg(image, quality, icc, markers, dpi, stop, out) ? out.Take() : QByteArray();
}

QByteArray EncodeJpeg(RowReader& rows, int quality, const QByteArray& icc,
                      const std::vector<JpegMarker>& markers, QSizeF dpi, const Stop& stop) {
  ByteArrayStream out;
  return EncodeJpeg(rows, quality, icc, markers, dpi, stop, out) ? out.Take() : QByteArray();
}

}  // namespace vorlanta::imaging
