#include "formats/png/PngInput.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>

namespace vorlanta::imaging {
namespace {

constexpr quint32 kIdat = 0x49444154;  // "IDAT"
constexpr size_t kStoredMost = 65535;  // the most a stored block holds
constexpr size_t kHead = 8 + 2 + 5;    // a chunk's length and type, the zlib header, the block's header

quint32 Be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
void PutBe32(uchar* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (24 - 8 * i));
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

// The next IDAT chunk of stored data: as much as one block holds, inflated from the file's IDAT
// chunks, the last once the file's stream ends (libpng fails if the picture is not complete then).
void PngInput::Inflated(png_structp png) {
  inflate_state& z = *inflater_;
  const size_t head = headed_ ? kHead - 2 : kHead;
  uchar* payload = made_.data() + head;
  z.next_out = payload;
  z.avail_out = kStoredMost;
  bool ended = false;
  while (z.avail_out > 0 && !ended) {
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
    const uint32_t room = z.avail_out;
    const isal_block_state was = z.block_state;
    const int result = isal_inflate(&z);
    // Damaged data, its checksum included, fails the picture, as zlib's error did.
    if (result < 0 || result == ISAL_NEED_DICT) png_error(png, "damaged image data");
    ended = z.block_state == ISAL_BLOCK_FINISH;
    // So does a stream that the IDAT chunks end before it does.
    if (!ended && drained_ && z.avail_out == room && z.block_state == was)
      png_error(png, "unfinished image data");
  }
  const size_t made = kStoredMost - z.avail_out;
  uchar* chunk = made_.data();
  uchar* block = payload - 5;
  if (!headed_) {
    block[-2] = 0x78;  // deflate, a 32 KB window, no dictionary
    block[-1] = 0x01;
    headed_ = true;
  }
  block[0] = ended ? 1 : 0;  // the last block, or not; stored
  block[1] = uchar(made);
  block[2] = uchar(made >> 8);
  block[3] = uchar(~made);
  block[4] = uchar(~made >> 8);
  size_t end = head + made;
  if (ended) {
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
