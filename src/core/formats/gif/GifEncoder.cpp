/*
 * Writes a picture as a single-image GIF into a ByteStream. EncodeGif first has Quantize turn the
 * pixels into a palette and one index each, then lets giflib write the screen, the transparency
 * extension, the image and its lines through WriteToStream. Quantize makes each pixel fully
 * transparent or opaque, tries ExactPalette, and turns to libimagequant only when that gives up.
 * The same Stop is asked in ExactPalette's rows, in the quantizer's callbacks and before each line
 * written, so an encode stopped midway returns false, perhaps with part of the file already in the
 * stream.
 */
#include "formats/gif/GifEncoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "io/ByteStream.h"
#include "picture/PixelFormat.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

// The speed/quality trade-off of the quantizer: its default takes seconds on a photograph.
constexpr int kQuantizerSpeed = 8;
constexpr int kMaxGifSide = 65535;

// giflib hands its bytes on as it makes them; a failed write ends the file.
int WriteToStream(GifFileType* gif, const GifByteType* data, int length) {
  return static_cast<ByteStream*>(gif->UserData)->Write(reinterpret_cast<const char*>(data), length) ? length
                                                                                                     : 0;
}

// The indices point into colors, which holds at most 256. A transparentIndex of -1 means no
// transparent entry; otherwise that entry's black is a mere placeholder.
struct Quantized {
  std::vector<GifColorType> colors;
  int transparentIndex = -1;
  std::vector<GifByteType> indices;  // one per pixel, row after row
};

struct LiqDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// A picture of at most 256 colours (the transparent one included) keeps them exactly: quantizing
// and dithering it would only change pixels. False, with out untouched, when there are more.
bool ExactPalette(const QImage& rgba, bool anyTransparent, const Stop& stop, Quantized* out) {
  constexpr size_t kMaxColours = 256;
  std::unordered_map<quint32, GifByteType> index;
  Quantized q;
  if (anyTransparent) {
    q.transparentIndex = 0;
    q.colors.push_back(GifColorType{0, 0, 0});
  }
  const int w = rgba.width(), h = rgba.height();
  q.indices.resize(size_t(w) * size_t(h));
  GifByteType* next = q.indices.data();
  for (int y = 0; y < h; ++y) {
    if (stop.Asked()) return false;  // the quantizer then gives up at once as well
    const uchar* p = rgba.constScanLine(y);
    for (int x = 0; x < w; ++x, p += 4) {
      // Quantize has already set alpha to 0 or 255, so a 0 here means that slot 0 was reserved
      // above, and the key below can leave alpha out.
      if (p[3] == 0) {
        *next++ = GifByteType(q.transparentIndex);
        continue;
      }
      const quint32 key = quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
      auto found = index.find(key);
      if (found == index.end()) {
        // With transparency slot 0 is taken, so the 256th opaque colour already ends the attempt.
        if (q.colors.size() == kMaxColours) return false;
        found = index.emplace(key, GifByteType(q.colors.size())).first;
        q.colors.push_back(GifColorType{p[0], p[1], p[2]});
      }
      *next++ = found->second;
    }
  }
  *out = std::move(q);
  return true;
}

// The quantizer's progress callback: 0 abandons the quantizing or the remapping.
int GoOn(float, void* stop) { return static_cast<const Stop*>(stop)->Asked() ? 0 : 1; }

bool Quantize(const QImage& image, const Stop& stop, Quantized* out) {
  // libimagequant reads R, G, B, A bytes; GIF transparency is all or nothing, so decide it first.
  QImage rgba = ToEightBits(image).convertToFormat(QImage::Format_RGBA8888);
  if (rgba.isNull()) return false;
  const int w = rgba.width(), h = rgba.height();
  std::vector<void*> rows(static_cast<size_t>(h));
  bool anyTransparent = false;
  for (int y = 0; y < h; ++y) {
    uchar* p = rgba.scanLine(y);
    rows[size_t(y)] = p;
    for (int x = 0; x < w; ++x, p += 4) {
      // Alpha 127 becomes transparent, 128 opaque. Clearing the colour too makes all transparent
      // pixels alike, so they don't use up several palette entries.
      if (p[3] < 128) {
        p[0] = p[1] = p[2] = p[3] = 0;
        anyTransparent = true;
      } else {
        p[3] = 255;
      }
    }
  }
  if (ExactPalette(rgba, anyTransparent, stop, out)) return true;
  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_speed(attr.get(), kQuantizerSpeed) != LIQ_OK) return false;
  void* asked = const_cast<Stop*>(&stop);
  liq_attr_set_progress_callback(attr.get(), GoOn, asked);
  // The image reads through these row pointers, so rgba and rows must outlive input and stay in
  // place until the remapping is done.
  LiqPtr<liq_image> input(liq_image_create_rgba_rows(attr.get(), rows.data(), w, h, 0));
  if (!input) return false;
  liq_result* raw = nullptr;
  if (liq_image_quantize(input.get(), attr.get(), &raw) != LIQ_OK) return false;
  LiqPtr<liq_result> result(raw);
  liq_set_dithering_level(result.get(), 1.0f);
  liq_result_set_progress_callback(result.get(), GoOn, asked);
  out->indices.resize(size_t(w) * size_t(h));
  if (liq_write_remapped_image(result.get(), input.get(), out->indices.data(), out->indices.size()) != LIQ_OK)
    return false;
  const liq_palette* palette = liq_get_palette(result.get());
  // Maps libimagequant's entries to ours, folding its transparent ones into one. If entries 0 and
  // 3 of five have alpha below 128, remap is 0, 1, 2, 0, 3 and four colours remain.
  std::vector<int> remap(palette->count);
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color c = palette->entries[i];
    if (anyTransparent && c.a < 128) {
      if (out->transparentIndex < 0) {
        out->transparentIndex = int(out->colors.size());
        out->colors.push_back(GifColorType{0, 0, 0});
      }
      remap[i] = out->transparentIndex;
    } else {
      remap[i] = int(out->colors.size());
      out->colors.push_back(GifColorType{c.r, c.g, c.b});
    }
  }
  for (GifByteType& index : out->indices) index = GifByteType(remap[index]);
  return true;
}

}  // namespace

bool EncodeGif(const QImage& image, const Stop& stop, ByteStream& out) {
  if (image.isNull() || image.width() > kMaxGifSide || image.height() > kMaxGifSide) return false;
  Quantized q;
  if (!Quantize(image, stop, &q)) return false;
  // Starting at 1 gives even a one-colour picture two entries. Five colours give 3 bits and 8
  // entries, the added ones black and used by no pixel; giflib refuses a map whose size is not a
  // power of two.
  int bits = 1;
  while ((1 << bits) < int(q.colors.size())) ++bits;  // GIF palettes have 2^n entries
  q.colors.resize(size_t(1) << bits, GifColorType{0, 0, 0});

  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToStream, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(int(q.colors.size()), q.colors.data());
  bool ok = map != nullptr;
  if (ok) {
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK;
  }
  // The extension applies to the image that follows it, so it must go out before the descriptor.
  if (ok && q.transparentIndex >= 0) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, q.transparentIndex};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&gcb, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.height(); ++y)
    ok = !stop.Asked() &&
         EGifPutLine(gif, q.indices.data() + size_t(y) * size_t(image.width()), image.width()) == GIF_OK;
  // Runs after a failure too, since it also frees gif. The map is still ours, as giflib copied it
  // for the screen, and is freed separately.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  return ok && !out.Failed();
}

}  // namespace vorlanta::imaging
