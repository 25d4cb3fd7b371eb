#include "formats/qt/QtDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include "picture/Picture.h"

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

QImage QtDecode(const QByteArray& bytes, const char* qtFormat) {
  return WithReader(bytes, qtFormat, [](QImageReader& reader) {
    reader.setAutoTransform(false);  // sizes refer to the stored orientation
    return reader.read();
  });
}

}  // namespace vorlanta::imaging
