#include "formats/qt/QtDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include "picture/Picture.h"
#include "picture/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

// Qt refuses pictures over 128 MB decoded; ours may reach kMaxPixels at up to 8 bytes a pixel
// (16-bit channels). Pictures over kMaxPixels are refused before Qt sees them.
void RaiseAllocationLimit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(int((kMaxPixels * 8) >> 20) + 1);
    return true;
  }();
  (void)raised;
}

// Runs read on a reader over the bytes.
template <typename Read>
auto WithReader(const QByteArray& bytes, const char* qtFormat, Read read) {
  RaiseAllocationLimit();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);  // a buffer over memory always opens
  QImageReader reader(&buffer, qtFormat);
  return read(reader);
}

}  // namespace

std::optional<TypeHeader> QtMeasure(QIODevice& device, const char* qtFormat) {
  if (!device.seek(0)) return std::nullopt;
  QImageReader reader(&device, qtFormat);
  TypeHeader header;
  header.size = reader.size();
  header.heldBits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
  header.deep = IsDeep(reader.imageFormat());
  if (header.heldBits <= 0) header.heldBits = 64;  // not told: the widest it makes
  return header;
}

QImage QtDecode(const QByteArray& bytes, const char* qtFormat) {
  return WithReader(bytes, qtFormat, [](QImageReader& reader) {
    reader.setAutoTransform(false);  // sizes refer to the stored orientation
    return reader.read();
  });
}

}  // namespace vorlanta::imaging
