// Time of the WebP, AVIF and HEIC encoders on a whole photograph, and of decoding what they wrote, on
// one core; for AVIF also libheif's decode of the same file, the reader not taken; with a HEIC
// file, its decode. Each figure is the best of three runs, in milliseconds.
//
// Usage: taskset -c 0 vorlanta-codec-speed PHOTO [PHOTO.heic]
#include <libheif/heif.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "BestTime.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "picture/Picture.h"

namespace {

using namespace vorlanta::imaging;

bool HeifDecode(const QByteArray& bytes) {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  const bool ok =
      heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr)
              .code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
          heif_error_Ok;
  if (image) heif_image_release(image);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PHOTO [PHOTO.heic]\n", argv[0]);
    return 2;
  }
  const Picture picture = Source::FromFile(QString::fromLocal8Bit(argv[1])).Decode();
  if (picture.IsNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %d x %d\n", argv[1], picture.Width(), picture.Height());
  for (const char* mime : {"image/webp", "image/avif", "image/heic"}) {
    QByteArray bytes;
    const double encode = BestMs([&] { bytes = Encode(picture.Pixels(), QLatin1String(mime)); });
    const double decode = BestMs([&] { Source::FromMemory(bytes).Decode(); });
    std::printf("%-10s encode %8.1f ms %10lld bytes, decode %8.1f ms\n", mime, encode, qint64(bytes.size()),
                decode);
    if (QLatin1String(mime) == QLatin1String("image/avif"))
      std::printf("%-10s decode by libheif instead  %8.1f ms\n", mime, BestMs([&] { HeifDecode(bytes); }));
  }
  if (argc > 2) {
    const Source heic = Source::FromFile(QString::fromLocal8Bit(argv[2]));
    std::printf("%s: %d x %d, decode %8.1f ms\n", argv[2], heic.Size().width(), heic.Size().height(),
                BestMs([&] { heic.Decode(); }));
  }
  return 0;
}
