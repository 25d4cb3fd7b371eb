#include "formats/webp/WebpCodec.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <optional>

#include "picture/Metadata.h"
#include "picture/Orientation.h"
#include "picture/PixelFormat.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "QImage's 32-bit pixels are read as BGRA bytes");

WebPData DataOf(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

std::optional<WebPBitstreamFeatures> Features(const QByteArray& bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &features) !=
      VP8_STATUS_OK)
    return std::nullopt;
  return features;
}

struct DemuxFree {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimFree {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
struct MuxFree {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

QImage DecodeStill(const QByteArray& bytes, const WebPBitstreamFeatures& features) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {};
  // Straight into the picture's own memory, in its layout: straight alpha, so that a lossless
  // file's colours come out as they were coded, the ones under low or no alpha too.
  QImage image = NewImage(QSize(features.width, features.height),
                          features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.bits();
  config.output.u.RGBA.stride = int(image.bytesPerLine());
  config.output.u.RGBA.size = size_t(image.sizeInBytes());
  const VP8StatusCode status =
      WebPDecode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &config);
  WebPFreeDecBuffer(&config.output);
  return status == VP8_STATUS_OK ? image : QImage();
}

QImage DecodeFirstFrame(const QByteArray& bytes) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return {};
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData data = DataOf(bytes);
  std::unique_ptr<WebPAnimDecoder, AnimFree> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) return {};
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return {};
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return {};
  const QImage frame(canvas, int(info.canvas_width), int(info.canvas_height), int(info.canvas_width) * 4,
                     QImage::Format_ARGB32);
  return ToWorkingFormat(frame.copy());
}

QByteArray Chunk(WebPDemuxer* demux, const char fourcc[4]) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) return {};
  QByteArray bytes(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
  WebPDemuxReleaseChunkIterator(&chunk);
  return bytes;
}

}  // namespace

bool IsWebpFile(const QByteArray& b) {
  return b.size() >= 12 && std::memcmp(b.constData(), "RIFF", 4) == 0 &&
         std::memcmp(b.constData() + 8, "WEBP", 4) == 0;
}

QSize WebpSize(const QByteArray& bytes) {
  const auto features = Features(bytes);
  return features ? QSize(features->width, features->height) : QSize();
}

int WebpDecodeBits(const QByteArray& bytes) {
  // An animation composites into a canvas of its own and keeps the one before for disposal. A still
  // decodes into the picture: a lossy one without alpha a few rows at a time (measured at 0.1
  // bytes a pixel besides the picture for 48 Mpx, taken as 1), a lossless one (or a lossless alpha
  // plane) through an ARGB picture of its own where it has transforms (3.9 measured; taken as 5).
  const auto features = Features(bytes);
  if (!features) return 40;
  if (features->has_animation) return 64;
  return features->format == 1 && !features->has_alpha ? 8 : 40;
}

QImage DecodeWebp(const QByteArray& bytes) {
  const auto features = Features(bytes);
  if (!features) return {};
  QImage image = features->has_animation ? DecodeFirstFrame(bytes) : DecodeStill(bytes, *features);
  return ToWorkingFormat(std::move(image));
}

QByteArray WebpIccProfile(const QByteArray& bytes) {
  const WebPData data = DataOf(bytes);
  std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&data));
  return demux ? Chunk(demux.get(), "ICCP") : QByteArray();
}

int WebpOrientation(QIODevice& file) {
  // The chunks after the 12 bytes of the RIFF header: a fourcc, a little-endian size, the payload
  // padded to an even length. A file holds a handful of them.
  constexpr int kMostChunks = 64;
  qint64 at = 12;
  for (int n = 0; n < kMostChunks && at + 8 <= file.size(); ++n) {
    if (!file.seek(at)) return 1;
    const QByteArray head = file.read(8);
    if (head.size() < 8) return 1;
    const qint64 length = qFromLittleEndian<quint32>(head.constData() + 4);
    if (head.startsWith("EXIF")) return ExifOrientation(file, at + 8, qMin(length, file.size() - at - 8));
    at += 8 + length + (length & 1);
  }
  return 1;
}

QByteArray EncodeWebp(const QImage& given, const PhotoMeta& carried, const Stop& stop,
                      const EncoderOptions& options) {
  const QImage source = ToEightBits(given);
  if (source.isNull() || source.width() > WEBP_MAX_DIMENSION || source.height() > WEBP_MAX_DIMENSION)
    return {};
  WebPConfig config;
  if (!WebPConfigInit(&config)) return {};
  config.quality = float(options.quality > 0 ? options.quality : kWebpQuality);
  if (options.lossless) {
    // The quality is the effort then: libwebp's default.
    config.lossless = 1;
    config.exact = 1;
    config.quality = kWebpQuality;
  }
  const bool alpha = HasTransparency(source);
  const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return {};
  picture.use_argb = 1;
  picture.width = image.width();
  picture.height = image.height();
  const auto* pixels = image.constBits();
  const int stride = int(image.bytesPerLine());
  if (!(alpha ? WebPPictureImportBGRA(&picture, pixels, stride)
              : WebPPictureImportBGRX(&picture, pixels, stride))) {
    WebPPictureFree(&picture);
    return {};
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  // Asked between the encoder's passes; 0 abandons the encode.
  picture.user_data = const_cast<Stop*>(&stop);
  picture.progress_hook = [](int, const WebPPicture* p) {
    return static_cast<const Stop*>(p->user_data)->Asked() ? 0 : 1;
  };
  const bool encoded = WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  QByteArray bytes;
  if (encoded) bytes = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
  WebPMemoryWriterClear(&writer);
  // WebP has no place for IPTC records: they go into the XMP.
  const QByteArray xmp = XmpWithIptc(carried);
  if (bytes.isEmpty() || (carried.icc.isEmpty() && carried.exif.isEmpty() && xmp.isEmpty())) return bytes;

  std::unique_ptr<WebPMux, MuxFree> mux(WebPMuxNew());
  const WebPData image_data = DataOf(bytes);
  if (!mux || WebPMuxSetImage(mux.get(), &image_data, 0) != WEBP_MUX_OK) return {};
  const std::pair<const char*, const QByteArray*> chunks[] = {
      {"ICCP", &carried.icc}, {"EXIF", &carried.exif}, {"XMP ", &xmp}};
  for (const auto& [fourcc, payload] : chunks) {
    if (payload->isEmpty()) continue;
    const WebPData chunk = DataOf(*payload);
    if (WebPMuxSetChunk(mux.get(), fourcc, &chunk, 1) != WEBP_MUX_OK) return {};
  }
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return {};
  QByteArray withChunks(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
  WebPDataClear(&assembled);
  return withChunks;
}

}  // namespace vorlanta::imaging
