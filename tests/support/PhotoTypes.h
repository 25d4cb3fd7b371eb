// HEIC, AVIF and animated WebP files made in memory for the tests: libheif writes HEIC (x265) and
// AVIF (aom) with a rotation, metadata and several images; libwebp's animation encoder writes
// animations. Targets that include this link PkgConfig::HEIF and PkgConfig::WEBP.
#pragma once

#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <cstring>
#include <vector>

#include "picture/Photo.h"

namespace vorlanta::testing {

struct HeifPicture {
  QImage image;
  int orientation = 1;      // written as irot/imir
  imaging::PhotoMeta meta;  // icc, exif (from the TIFF header on) and xmp
  bool crop = false;        // odd sides padded and cropped back with 'clap', not with a grid
  bool turnedIspe = false;  // a quarter turn's 'ispe' left as libheif 1.15 writes it
};

// A HEIF file of the pictures (HEVC for HEIC, AV1 for AVIF); primary is the index of the
// primary one. Empty when libheif has no encoder for the compression.
inline QByteArray MakeHeif(const std::vector<HeifPicture>& pictures, heif_compression_format compression,
                           int primary = 0, int quality = 92) {
  if (!heif_have_encoder_for_format(compression)) return {};
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, compression, &encoder);
  heif_encoder_set_lossy_quality(encoder, quality);
  QByteArray out;
  bool ok = true;
  for (size_t i = 0; i < pictures.size() && ok; ++i) {
    const HeifPicture& p = pictures[i];
    const bool alpha = p.image.hasAlphaChannel();
    const QImage rgba = p.image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* image = nullptr;
    heif_image_create(rgba.width(), rgba.height(), heif_colorspace_RGB,
                      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgba.width(), rgba.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgba.height(); ++y)
      memcpy(plane + y * stride, rgba.constScanLine(y), size_t(rgba.width()) * (alpha ? 4 : 3));
    if (!p.meta.icc.isEmpty())
      heif_image_set_raw_color_profile(image, "prof", p.meta.icc.constData(), size_t(p.meta.icc.size()));
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation(p.orientation);
    options->macOS_compatibility_workaround = !p.crop;
    heif_image_handle* handle = nullptr;
    ok = heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok;
    heif_encoding_options_free(options);
    if (ok && !p.meta.exif.isEmpty())
      heif_context_add_exif_metadata(context, handle, p.meta.exif.constData(), int(p.meta.exif.size()));
    if (ok && !p.meta.xmp.isEmpty())
      heif_context_add_XMP_metadata(context, handle, p.meta.xmp.constData(), int(p.meta.xmp.size()));
    if (ok && int(i) == primary) heif_context_set_primary_image(context, handle);
    if (handle) heif_image_handle_release(handle);
    heif_image_release(image);
  }
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* userdata) {
                       static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                                  qsizetype(size));
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  if (ok) heif_context_write(context, &writer, &out);
  heif_encoder_release(encoder);
  heif_context_free(context);
  // libheif 1.15 writes the turned size into a turned image's 'ispe'; cameras write the stored one,
  // as the format has it.
  for (const HeifPicture& p : pictures) {
    if (p.orientation < 5 || p.turnedIspe) continue;
    const QSize stored = p.image.size();
    for (qsizetype at = out.indexOf("ispe"); at >= 0; at = out.indexOf("ispe", at + 4)) {
      if (qFromBigEndian<quint32>(out.constData() + at + 8) != quint32(stored.height()) ||
          qFromBigEndian<quint32>(out.constData() + at + 12) != quint32(stored.width()))
        continue;
      qToBigEndian(quint32(stored.width()), out.data() + at + 8);
      qToBigEndian(quint32(stored.height()), out.data() + at + 12);
    }
  }
  return ok ? out : QByteArray();
}

inline QByteArray MakeHeif(const QImage& image, heif_compression_format compression, int orientation = 1) {
  return MakeHeif({{image, orientation, {}}}, compression);
}

// An animated WebP of the frames (all of the first frame's size), lossless, 100 ms each.
inline QByteArray MakeAnimatedWebp(const std::vector<QImage>& frames) {
  const QSize size = frames.front().size();
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (const QImage& frame : frames) {
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = size.width();
    picture.height = size.height();
    WebPPictureImportBGRA(&picture, argb.constBits(), int(argb.bytesPerLine()));
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  const QByteArray out(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

}  // namespace vorlanta::testing
