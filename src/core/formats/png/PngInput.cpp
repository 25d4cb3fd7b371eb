#include "formats/png/PngInput.h"

#include <emmintrin.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/png/PngPaeth.h"

namespace vorlanta::imaging {
namespace {

constexpr quint32 kIdat = 0x49444154;  // "IDAT"
constexpr quint32 kIhdr = 0x49484452;  // "IHDR"
constexpr size_t kStoredMost = 65535;  // the most a stored block holds
constexpr size_t kHead = 8 + 2 + 5;    // a chunk's length and type, the zlib header, the block's header

quint32 Be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
void PutBe32(uchar* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (24 - 8 * i));
}

// The inverse of the row filters, as libpng's: Debian's libpng undoes Paeth a byte at a time, and
// Paeth is most of a photograph's rows, so a pixel of 3 or 4 bytes goes at once here (SSE2).

// row and prev hold n bytes and 4 more that may be read.
void UndoPaeth(uchar* row, const uchar* prev, size_t n, size_t bpp) {
  if (bpp == 3 || bpp == 4) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < n; i += bpp) {
      quint32 x = 0, above = 0;
      std::memcpy(&x, row + i, 4);
      std::memcpy(&above, prev + i, 4);
      const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(above)), zero);
      const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(x)), zero), PaethOf(a, b, c));
      a = _mm_and_si128(sum, _mm_set1_epi16(0xff));
      c = b;
      const quint32 made = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
      std::memcpy(row + i, &made, bpp);
    }
    return;
  }
  for (size_t i = 0; i < bpp; ++i) row[i] = uchar(row[i] + prev[i]);
  for (size_t i = bpp; i < n; ++i) row[i] = uchar(row[i] + PaethOf(row[i - bpp], prev[i], prev[i - bpp]));
}

// False for a filter type that PNG has not.
bool Unfilter(int type, uchar* row, const uchar* prev, size_t n, size_t bpp) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = uchar(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = uchar(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = uchar(row[i] + (prev[i] >> 1));
      for (size_t i = bpp; i < n; ++i) row[i] = uchar(row[i] + ((row[i - bpp] + prev[i]) >> 1));
      return true;
    case 4:
      UndoPaeth(row, prev, n, bpp);
      return true;
    default:
      return false;
  }
}

}  // namespace

PngInput::PngInput(const QByteArray& file) : file_(file) {}
PngInput::~PngInput() = default;

void PngInput::Attach(png_structp png) {
  png_set_read_fn(png, this, Read);
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
  // The stream's own checksum is checked by the inflate here; the stored copy carries none.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

void PngInput::Read(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  while (length > 0) {
    if (in->left_ == 0 && !in->Next(png)) png_error(png, "truncated");
    const size_t n = std::min(length, in->left_);
    std::memcpy(data, in->piece_, n);
    in->piece_ += n;
    in->left_ -= n;
    data += n;
    length -= n;
  }
}

// The chunk at at_, its CRC checked if it is critical (libpng checks the others); false when the
// file ends before it does. at_ moves past it.
bool PngInput::NextChunk(png_structp png, qsizetype* dataAt, quint32* length, quint32* type) {
  const auto* bytes = reinterpret_cast<const uchar*>(file_.constData());
  if (at_ + 12 > file_.size()) return false;
  *length = Be32(bytes + at_);
  *type = Be32(bytes + at_ + 4);
  if (*length > quint32(file_.size() - at_ - 12)) return false;
  *dataAt = at_ + 8;
  const bool critical = !(bytes[at_ + 4] & 0x20);
  if (critical &&
      crc32_gzip_refl(0, bytes + at_ + 4, uint64_t(*length) + 4) != Be32(bytes + *dataAt + *length))
    png_error(png, "CRC error");
  at_ = *dataAt + qsizetype(*length) + 4;
  return true;
}

bool PngInput::Next(png_structp png) {
  const auto* bytes = reinterpret_cast<const uchar*>(file_.constData());
  if (at_ == 0) {  // the signature, which libpng checks
    if (file_.size() < 8) return false;
    piece_ = bytes;
    left_ = 8;
    at_ = 8;
    return true;
  }
  if (data_ == Data::Inflating) {
    Inflated(png);
    return true;
  }
  const qsizetype start = at_;
  qsizetype dataAt = 0;
  quint32 length = 0, type = 0;
  if (!NextChunk(png, &dataAt, &length, &type)) return false;
  if (type == kIhdr && length == 13) {
    // Rows of a picture that is not interlaced are unfiltered here (width and depth as libpng
    // checks them, which it does before any image data).
    const quint32 width = Be32(bytes + dataAt), height = Be32(bytes + dataAt + 4);
    const int depth = bytes[dataAt + 8], colour = bytes[dataAt + 9];
    const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const quint64 bits = quint64(width) * quint64(channels) * quint64(depth);
    if (bytes[dataAt + 12] == 0 && width > 0 && bits <= (quint64(1) << 31)) {
      rowBytes_ = size_t((bits + 7) / 8);
      bpp_ = size_t(std::max(1, channels * depth / 8));
      rowsLeft_ = height;
    }
  }
  if (type == kIdat && data_ == Data::Before) {
    data_ = Data::Inflating;
    inflater_ = std::make_unique<inflate_state>();
    isal_inflate_init(inflater_.get());
    inflater_->crc_flag = ISAL_ZLIB;
    inflater_->next_in = const_cast<uint8_t*>(bytes + dataAt);
    inflater_->avail_in = length;
    made_.resize(kHead + kStoredMost + 8);  // and the checksum and the CRC
    Inflated(png);
    return true;
  }
  // Everything else as it is, the IDAT chunks after the stream's end too (libpng warns of them).
  piece_ = bytes + start;
  left_ = size_t(at_ - start);
  return true;
}

// Inflates into out up to room bytes from the file's IDAT chunks; ended once the stream has.
size_t PngInput::Inflate(png_structp png, uchar* out, size_t room, bool* ended) {
  inflate_state& z = *inflater_;
  z.next_out = out;
  z.avail_out = uint32_t(room);
  while (z.avail_out > 0 && !*ended) {
    if (z.avail_in == 0 && !drained_) {
      qsizetype dataAt = 0;
      quint32 length = 0, type = 0;
      const qsizetype start = at_;
      if (at_ + 8 <= file_.size() &&
          Be32(reinterpret_cast<const uchar*>(file_.constData()) + at_ + 4) == kIdat &&
          NextChunk(png, &dataAt, &length, &type)) {
        z.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(file_.constData())) + dataAt;
        z.avail_in = length;
        continue;
      }
      at_ = start;
      drained_ = true;
    }
    // Once the input is all in, the inflate still hands out what it holds.
    const uint32_t left = z.avail_out;
    const isal_block_state was = z.block_state;
    const int result = isal_inflate(&z);
    // Damaged data, its checksum included, fails the picture, as zlib's error did.
    if (result < 0 || result == ISAL_NEED_DICT) png_error(png, "damaged image data");
    *ended = z.block_state == ISAL_BLOCK_FINISH;
    // So does a stream that the IDAT chunks end before it does.
    if (!*ended && drained_ && z.avail_out == left && z.block_state == was)
      png_error(png, "unfinished image data");
  }
  return room - z.avail_out;
}

// The next IDAT chunk of stored data: as much as one block holds, inflated from the file's IDAT
// chunks and its rows unfiltered, the last once the file's stream ends.
void PngInput::Inflated(png_structp png) {
  const size_t head = headed_ ? kHead - 2 : kHead;
  uchar* payload = made_.data() + head;
  const size_t rowLength = rowBytes_ + 1;
  if (rowsLeft_ > 0 && row_.empty()) {
    row_.assign(rowLength + 4, 0);  // and what UndoPaeth may read past the row
    prev_.assign(rowLength + 4, 0);
  }
  size_t made = 0;
  bool& ended = ended_;
  // The inflate is fast on large pieces: rows are inflated many at a time into inflated_.
  const auto take = [&](uchar* to, size_t room) {
    if (taken_ == inflated_.size() && !ended) {
      inflated_.resize(std::max<size_t>(kStoredMost * 4, rowLength));
      inflated_.resize(Inflate(png, inflated_.data(), inflated_.size(), &ended));
      taken_ = 0;
    }
    const size_t n = std::min(room, inflated_.size() - taken_);
    std::memcpy(to, inflated_.data() + taken_, n);
    taken_ += n;
    return n;
  };
  while (made < kStoredMost) {
    if (rowsLeft_ == 0) {  // an interlaced picture's rows, or data past the picture, as they are
      if (ended && taken_ == inflated_.size()) break;
      made += take(payload + made, kStoredMost - made);
      continue;
    }
    if (rowAt_ < rowLength) {
      // The stream ended before the picture's rows: libpng would fail for want of them.
      if (ended && taken_ == inflated_.size()) png_error(png, "not enough image data");
      rowAt_ += take(row_.data() + rowAt_, rowLength - rowAt_);
      if (rowAt_ < rowLength) continue;
      if (!Unfilter(row_[0], row_.data() + 1, prev_.data() + 1, rowBytes_, bpp_))
        png_error(png, "bad filter type");
      row_[0] = 0;
    }
    const size_t n = std::min(rowLength - rowOut_, kStoredMost - made);
    std::memcpy(payload + made, row_.data() + rowOut_, n);
    made += n;
    rowOut_ += n;
    if (rowOut_ == rowLength) {
      row_.swap(prev_);
      rowAt_ = rowOut_ = 0;
      --rowsLeft_;
    }
  }
  const bool last = ended && taken_ == inflated_.size() && rowsLeft_ == 0;
  uchar* chunk = made_.data();
  uchar* block = payload - 5;
  if (!headed_) {
    block[-2] = 0x78;  // deflate, a 32 KB window, no dictionary
    block[-1] = 0x01;
    headed_ = true;
  }
  block[0] = last ? 1 : 0;  // the last block, or not; stored
  block[1] = uchar(made);
  block[2] = uchar(made >> 8);
  block[3] = uchar(~made);
  block[4] = uchar(~made >> 8);
  size_t end = head + made;
  if (last) {
    std::memset(chunk + end, 0, 4);  // the checksum, which libpng is told to ignore
    end += 4;
    data_ = Data::After;
    inflater_.reset();  // what is left of the IDAT chunk the stream ended in is not handed on
  }
  PutBe32(chunk, quint32(end - 8));
  PutBe32(chunk + 4, kIdat);
  PutBe32(chunk + end, 0);  // the CRC, which libpng is told not to check
  piece_ = chunk;
  left_ = end + 4;
}

}  // namespace vorlanta::imaging
