#include "HostileFiles.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include <sys/resource.h>
#include <zlib.h>

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <future>
#include <thread>

namespace vorlanta::testing {
namespace {

void PutBe32(QByteArray& out, quint32 v) {
  char b[4];
  qToBigEndian(v, b);
  out.append(b, 4);
}
void PutLe16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}
void PutLe32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

QByteArray Deflate(const QByteArray& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(int(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
            uLong(raw.size()), 9);
  out.resize(int(size));
  return out;
}

void PngChunk(QByteArray& out, const char* type, const QByteArray& data) {
  PutBe32(out, quint32(data.size()));
  QByteArray body = QByteArray(type, 4) + data;
  out += body;
  PutBe32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

QByteArray Png(quint32 width, quint32 height, quint8 depth, quint8 colourType, const QByteArray& raw) {
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr.append(char(depth)).append(char(colourType)).append(3, '\0');
  PngChunk(out, "IHDR", ihdr);
  PngChunk(out, "IDAT", Deflate(raw));
  PngChunk(out, "IEND", QByteArray());
  return out;
}

// Offset of the first marker of the kind in a JPEG stream, or -1.
int FindMarker(const QByteArray& jpeg, uchar marker, int from = 2) {
  for (int i = from; i + 1 < jpeg.size(); ++i)
    if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == marker) return i;
  return -1;
}

}  // namespace

QByteArray ForgedPng(quint32 width, quint32 height) { return Png(width, height, 8, 2, QByteArray(64, '\0')); }

QByteArray ForgedJpeg(quint16 width, quint16 height) {
  QByteArray jpeg = Encode(Pattern(8, 8), "jpg");
  int sof = FindMarker(jpeg, 0xC0);
  if (sof < 0) return {};
  qToBigEndian(height, jpeg.data() + sof + 5);
  qToBigEndian(width, jpeg.data() + sof + 7);
  return jpeg;
}

QByteArray ForgedBmp(qint32 width, qint32 height) {
  QByteArray out("BM");
  PutLe32(out, 54 + 16);
  PutLe32(out, 0);
  PutLe32(out, 54);
  PutLe32(out, 40);
  PutLe32(out, quint32(width));
  PutLe32(out, quint32(height));
  PutLe16(out, 1);
  PutLe16(out, 24);
  for (int i = 0; i < 6; ++i) PutLe32(out, 0);
  out.append(16, '\x7f');
  return out;
}

QByteArray ForgedGif(quint16 width, quint16 height) {
  QByteArray out("GIF89a");
  PutLe16(out, width);
  PutLe16(out, height);
  out.append("\x80\x00\x00", 3);  // a global table of two colours
  out.append("\x00\x00\x00\xff\xff\xff", 6);
  out.append('\x2c');
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, width);
  PutLe16(out, height);
  out.append("\x00\x02\x02\x44\x01\x00\x3b", 7);  // one black pixel's worth of data, trailer
  return out;
}

QByteArray ForgedTiff(quint32 width, quint32 height) {
  struct Entry {
    quint16 tag, type;
    quint32 value;
  };
  const quint32 dataOffset = 8 + 2 + 9 * 12 + 4;
  const Entry entries[] = {{256, 4, width},      {257, 4, height}, {258, 3, 8},      {259, 3, 1}, {262, 3, 1},
                           {273, 4, dataOffset}, {277, 3, 1},      {278, 4, height}, {279, 4, 16}};
  QByteArray out("II*\0", 4);
  PutLe32(out, 8);
  PutLe16(out, 9);
  for (const Entry& e : entries) {
    PutLe16(out, e.tag);
    PutLe16(out, e.type);
    PutLe32(out, 1);
    if (e.type == 3) {
      PutLe16(out, quint16(e.value));
      PutLe16(out, 0);
    } else {
      PutLe32(out, e.value);
    }
  }
  PutLe32(out, 0);
  out.append(16, '\x40');
  return out;
}

QByteArray LargeBlackPng(quint32 width, quint32 height) {
  const int rowBytes = 1 + int((width + 7) / 8);
  QByteArray raw(int(qint64(rowBytes) * height), '\0');
  raw[1] = char(0x80);
  return Png(width, height, 1, 0, raw);
}

QByteArray ManyFrameGif(int frameCount, quint16 width, quint16 height) {
  QByteArray out("GIF89a");
  PutLe16(out, width);
  PutLe16(out, height);
  out.append("\x80\x00\x00", 3);
  out.append("\x00\x00\x00\xff\xff\xff", 6);
  for (int i = 0; i < frameCount; ++i) {
    out.append('\x2c');
    PutLe16(out, quint16(i % width));
    PutLe16(out, quint16((i / width) % height));
    PutLe16(out, 1);
    PutLe16(out, 1);
    out.append('\0');
    // Clear, one pixel (white for the first frame, black after), end of data.
    out.append(i == 0 ? QByteArray("\x02\x02\x4c\x01\x00", 5) : QByteArray("\x02\x02\x44\x01\x00", 5));
  }
  out.append('\x3b');
  return out;
}

QByteArray OneFrameGif(QSize screen, QRect frame) {
  QByteArray out("GIF89a");
  PutLe16(out, quint16(screen.width()));
  PutLe16(out, quint16(screen.height()));
  out.append("\x80\x00\x00", 3);
  out.append("\x00\x00\x00\xff\xff\xff", 6);
  out.append('\x2c');
  PutLe16(out, quint16(frame.x()));
  PutLe16(out, quint16(frame.y()));
  PutLe16(out, quint16(frame.width()));
  PutLe16(out, quint16(frame.height()));
  out.append('\0');
  // Minimum code size 2; a clear code before each pixel keeps every code 3 bits wide.
  QByteArray data;
  quint32 bits = 0;
  int count = 0;
  auto put = [&](quint32 code) {
    bits |= code << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8) data.append(char(bits & 0xff));
  };
  for (int i = 0; i < frame.width() * frame.height(); ++i) {
    put(4);
    put(1);
  }
  put(5);
  if (count > 0) data.append(char(bits & 0xff));
  out.append('\x02');
  for (int at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    out.append(char(block.size()));
    out.append(block);
  }
  out.append("\x00\x3b", 2);
  return out;
}

QByteArray ForgedProgressiveCmykJpeg(quint16 width, quint16 height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = info.image_height = 16;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(16 * 4, 0x80);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  const int sof = FindMarker(jpeg, 0xC2);
  if (sof < 0) return {};
  qToBigEndian(height, jpeg.data() + sof + 5);
  qToBigEndian(width, jpeg.data() + sof + 7);
  return jpeg;
}

QByteArray PngWithLyingChunk(quint32 length) {
  QByteArray out = ForgedPng(16, 16);
  out.chop(12);  // IEND
  PutBe32(out, length);
  out += "zTXtabc";
  return out;
}

QByteArray ManyScanJpeg(const QImage& image, int scanCount) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  const int eoi = jpeg.lastIndexOf(QByteArray("\xff\xd9", 2));
  int lastScan = -1, scans = 0;
  for (int at = FindMarker(jpeg, 0xDA); at >= 0 && at < eoi; at = FindMarker(jpeg, 0xDA, at + 2)) {
    lastScan = at;
    ++scans;
  }
  if (lastScan < 0 || eoi < lastScan) return {};
  const QByteArray scan = jpeg.mid(lastScan, eoi - lastScan);
  QByteArray out = jpeg.left(eoi);
  for (int i = scans; i < scanCount; ++i) out += scan;
  out += jpeg.mid(eoi);
  return out;
}

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(image);
  return bytes;
}

QVector<int> CutLengths(int size) {
  QVector<int> cuts;
  for (int n :
       {0, 1, 2, 4, 8, 13, 16, 33, 64, size / 4, size / 2, 3 * size / 4, size - 16, size - 2, size - 1})
    if (n >= 0 && n < size && !cuts.contains(n)) cuts.append(n);
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

QImage Pattern(int width, int height, bool alpha) {
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      QColor c = !right && !bottom  ? QColor(220, 30, 30)
                 : right && !bottom ? QColor(30, 200, 40)
                 : !right           ? QColor(40, 50, 210)
                                    : QColor(240, 240, 240);
      if (alpha) c.setAlpha(55 + 200 * x / qMax(1, width - 1));
      image.setPixel(x, y, c.rgba());
    }
  return image;
}

void RunBounded(const QString& what, std::chrono::seconds limit, const std::function<void()>& work) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(limit) == std::future_status::timeout) {
    std::fprintf(stderr, "HANG: %s did not end within %lld s\n", qPrintable(what),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(124);
  }
  runner.join();
  done.get();
}

long PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace vorlanta::testing
