#include "formats/png/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "formats/PictureTypes.h"
#include "formats/png/PngInput.h"
#include "picture/Picture.h"
#include "picture/PixelFormat.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

struct Reader {
  explicit Reader(const QByteArray& bytes) : input(bytes) {}
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
  PngInput input;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  QSize size;
  QImage::Format format = QImage::Format_Invalid;
  bool interlaced = false;
};

// The header read and the pixels' layout set. Separate from its callers so that no object with a
// destructor lives across setjmp; so are the calls below.
bool Open(Reader* r) {
  png_structp png = r->png;
  png_infop info = r->info;
  if (setjmp(png_jmpbuf(png))) return false;
  r->input.Attach(png);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (quint64(width) * height > quint64(kMaxPixels)) return false;
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);  // palettes, grey below 8 bits and tRNS become channels
  if (depth == 16) {
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_swap(png);  // QImage's 16-bit formats hold native-endian channels
    if (type == PNG_COLOR_TYPE_GRAY && !alpha) {
      r->format = QImage::Format_Grayscale16;
    } else {
      if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
      if (!alpha) png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
      r->format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    }
  } else {
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
      png_set_bgr(png);  // ARGB32 is B, G, R, A in memory
      if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
      png_set_swap_alpha(png);
      if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    r->format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  }
  r->interlaced = png_set_interlace_handling(png) > 1;
  png_read_update_info(png, info);
  r->size = QSize(int(width), int(height));
  return png_get_rowbytes(png, info) <=
         size_t(r->size.width()) * QImage::toPixelFormat(r->format).bitsPerPixel() / 8;
}

bool ReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

// The whole picture into image, which has the reader's size and format.
bool ReadWhole(Reader& r, QImage& image) {
  std::vector<png_bytep> rows(size_t(r.size.height()));
  for (int y = 0; y < r.size.height(); ++y) rows[size_t(y)] = image.scanLine(y);
  return ReadImage(r.png, rows.data()) && ReadEnd(r.png);
}

// An interlaced picture's rows are complete only after its last pass, so it is read whole first.
// A region's rows are read as the picture's, the rows above it passed over.
class PngRowReader : public RowReader {
 public:
  PngRowReader(const QByteArray& bytes, const Stop& stop) : reader_(bytes), stop_(stop) {}
  // region: empty for the whole picture; false when it does not lie within it.
  bool Open(const QRect& region) {
    if (!reader_.info || !imaging::Open(&reader_)) return false;
    region_ = region.isEmpty() ? QRect(QPoint(0, 0), reader_.size) : region;
    return QRect(QPoint(0, 0), reader_.size).contains(region_);
  }
  QSize Size() const override { return region_.size(); }
  QImage::Format Format() const override { return reader_.format; }
  const uchar* Row(int y) override {
    const uchar* line = y >= 0 && y < region_.height() ? Line(region_.top() + y) : nullptr;
    return line ? line + size_t(region_.left()) * 4 : nullptr;
  }
  bool Finish() override {
    if (!reader_.interlaced && !failed_ && next_ < reader_.size.height()) Line(reader_.size.height() - 1);
    if (!failed_ && !ended_) failed_ = !ReadEnd(reader_.png);
    ended_ = true;
    return !failed_;
  }

 private:
  // Row y of the picture.
  const uchar* Line(int y) {
    if (failed_ || y < next_ - 1 || y >= reader_.size.height()) return nullptr;
    if (reader_.interlaced) {
      if (whole_.isNull()) {
        whole_ = NewImage(reader_.size, reader_.format);
        failed_ = whole_.isNull() || !ReadWhole(reader_, whole_);
        ended_ = true;
      }
      next_ = y + 1;
      return failed_ ? nullptr : whole_.constScanLine(y);
    }
    if (row_.empty()) row_.resize(size_t(reader_.size.width()) * 4);
    while (!failed_ && next_ <= y) {
      failed_ = stop_.Asked() || !ReadRow(reader_.png, row_.data());
      ++next_;
    }
    return failed_ ? nullptr : row_.data();
  }

  Reader reader_;
  const Stop stop_;
  QRect region_;
  std::vector<uchar> row_;
  QImage whole_;
  int next_ = 0;  // the row the reader reads next
  bool failed_ = false, ended_ = false;
};

}  // namespace

QImage DecodePng(const QByteArray& bytes) {
  Reader reader(bytes);
  if (!reader.info || !Open(&reader)) return {};
  QImage image = NewImage(reader.size, reader.format);
  if (image.isNull() || !ReadWhole(reader, image)) return {};
  return image;
}

std::unique_ptr<RowReader> PngRows(const QByteArray& bytes, const QRect& region, const Stop& stop) {
  auto rows = std::make_unique<PngRowReader>(bytes, stop);
  if (!rows->Open(region) || rows->Format() != QImage::Format_RGB32) return nullptr;
  return rows;
}

QImage DecodePngRegion(const QByteArray& bytes, const QRect& region, const Stop& stop) {
  const std::unique_ptr<RowReader> rows = PngRows(bytes, region, stop);
  if (!rows || region.isEmpty()) return {};
  QImage image = NewImage(region.size(), rows->Format());
  if (image.isNull()) return {};
  for (int y = 0; y < region.height(); ++y) {
    const uchar* line = rows->Row(y);
    if (!line) return {};
    std::memcpy(image.scanLine(y), line, size_t(region.width()) * 4);
  }
  return rows->Finish() ? image : QImage();
}

}  // namespace vorlanta::imaging
