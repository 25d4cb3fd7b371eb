/*
 * Computes test pictures, turns them into file bytes and measures how far two pictures differ.
 * Encoded takes the way of the program itself, through Save and a temporary file, while CmykJpeg
 * drives libjpeg directly to get a four channel file from raw ink values. Both measurements share
 * one list of signed channel differences and check the sizes before asking for it.
 */
#include "TestPictures.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imaging/Save.h"

extern "C" {
#include <jpeglib.h>
}

namespace vorlanta::imaging::test {

QImage Ramp(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The divisor is kept at 1 or more so that a picture one pixel wide or high does not divide
      // by zero. At width 801, column 400 gets 400 * 255 / 800 = 127.
      const int r = x * 255 / std::max(1, width - 1);
      const int g = y * 255 / std::max(1, height - 1);
      const int b = (x < width / 3) ? 40 : 200;
      image.setPixel(x, y, qRgb(r, g, b));
    }
  }
  return image;
}

QImage RampWithTransparency(int width, int height) {
  QImage image = Ramp(width, height).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At 40 x 40 this clears columns 10 to 29 of rows 10 to 19; the half-transparent band is
      // rows 30 to 39, so the two never overlap.
      if (x >= width / 4 && x < width * 3 / 4 && y >= height / 4 && y < height / 2)
        image.setPixel(x, y, qRgba(0, 0, 0, 0));
      else if (y >= height * 3 / 4)
        image.setPixel(x, y, qRgba(255, 0, 0, 128));
    }
  }
  return image;
}

namespace {
// Every channel difference (unpremultiplied) of two pictures of the same size.
std::vector<int> ChannelDifferences(const QImage& a, const QImage& b) {
  // Both are brought to one format without premultiplication, so storage does not count as a
  // difference. The loops run over the first picture's size, so callers must have checked that the
  // sizes agree.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  std::vector<int> d;
  d.reserve(size_t(x.width()) * size_t(x.height()) * 4);
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      d.insert(d.end(),
               {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)});
    }
  }
  return d;
}
}  // namespace

int MaxChannelDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int worst = 0;
  for (int v : ChannelDifferences(a, b)) worst = std::max(worst, std::abs(v));
  return worst;
}

double RmsDifference(const QImage& a, const QImage& b) {
  // Two null pictures have equal sizes but no channels, and the mean would divide by zero;
  // MaxChannelDifference gives 0 for them.
  if (a.size() != b.size() || a.isNull()) return 255;
  const std::vector<int> d = ChannelDifferences(a, b);
  double sum = 0;
  for (int v : d) sum += double(v) * v;
  return std::sqrt(sum / double(d.size()));
}

QByteArray Encoded(const QImage& image, const char* mime) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x");
  // A failed save gives an empty array, which callers see as an unreadable file.
  if (Save(image, path, QString::fromLatin1(mime)) != SaveStatus::Ok) return {};
  return testing::ReadBytes(path);
}

QByteArray CmykJpeg(const uchar (&cmyk)[4], int width, int height, const QByteArray& icc) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and may replace it as it grows; the
  // caller has to free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  // Must follow jpeg_set_defaults, which chooses a colour space of its own.
  jpeg_set_colorspace(&info, JCS_YCCK);
  jpeg_start_compress(&info, TRUE);
  // The library accepts a profile only after the start and before the first row.
  if (!icc.isEmpty())
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
  std::vector<JSAMPLE> row(size_t(width) * 4);
  for (int x = 0; x < width; ++x) std::copy(cmyk, cmyk + 4, row.begin() + 4 * x);
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  // Buffer and size are final only after this call, so the bytes are copied below it and before
  // the free.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return bytes;
}

}  // namespace vorlanta::imaging::test
