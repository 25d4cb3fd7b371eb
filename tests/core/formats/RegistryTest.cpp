// Every handler of the registry, on a small picture its own encoder writes: its sniff, its header
// and its decode, and each capability it declares, held to what it claims.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <cstdlib>
#include <cstring>

#include "formats/PictureTypes.h"
#include "picture/Metadata.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

constexpr QSize kSize(40, 24);

// Blocks of a few flat colours: few enough for a palette, smooth enough for the lossy coders.
QImage Blocks(bool transparentCorner) {
  QImage image(kSize, transparentCorner ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < kSize.height(); ++y)
    for (int x = 0; x < kSize.width(); ++x)
      image.setPixel(x, y, qRgb(x < 20 ? 200 : 40, y < 12 ? 180 : 60, (x / 10) % 2 ? 220 : 30));
  if (transparentCorner) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  return image;
}

QByteArray Written(const PictureType& type, const QImage& image, const PhotoMeta& carried = {},
                   const Stop& stop = Stop()) {
  ByteArrayStream out;
  return type.encode(image, carried, EncoderOptions(), stop, out) ? out.Take() : QByteArray();
}

QByteArray WrittenFromRows(const PictureType& type, RowReader& rows) {
  ByteArrayStream out;
  return type.encodeRows(rows, {}, EncoderOptions(), Stop(), out) ? out.Take() : QByteArray();
}

// The mean difference of the colour channels, both pictures seen as opaque RGB32.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return 255;
  qint64 sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return double(sum) / (3.0 * x.width() * x.height());
}

std::optional<TypeHeader> Measured(const PictureType& type, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return type.decoder.measure(buffer);
}

int OrientationOf(const PictureType& type, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return type.decoder.orientation(buffer);
}

bool SameRows(RowReader& rows, const QImage& whole) {
  if (rows.Size() != whole.size()) return false;
  const QImage expected = whole.convertToFormat(rows.Format());
  for (int y = 0; y < whole.height(); ++y) {
    const uchar* line = rows.Row(y);
    if (!line || std::memcmp(line, expected.constScanLine(y), size_t(whole.width()) * 4) != 0) return false;
  }
  return rows.Finish();
}

TEST(Registry, EveryHandlerDecodesWhatItWritesAndKnowsItsOwnFiles) {
  for (const PictureType& type : PictureTypes()) {
    SCOPED_TRACE(type.name);
    ASSERT_TRUE(type.decoder.sniff && type.decoder.measure && type.decoder.decode);
    if (!Writes(type)) continue;  // a reader only here (HEIC without an HEVC encoder)
    const QImage picture = Blocks(false);
    const QByteArray bytes = Written(type, picture);
    ASSERT_FALSE(bytes.isEmpty());
    for (const PictureType& other : PictureTypes())
      EXPECT_EQ(other.decoder.sniff(bytes), &other == &type) << "sniffed by " << other.name;
    EXPECT_EQ(SniffFormat(bytes), type.format);
    const std::optional<TypeHeader> header = Measured(type, bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size, kSize);
    const QImage decoded = type.decoder.decode(bytes, DecodeOptions(), Stop());
    ASSERT_EQ(decoded.size(), kSize);
    EXPECT_LT(MeanDifference(decoded, picture), 8.0);
    // A stop asked for before anything is done leaves nothing.
    EXPECT_TRUE(Written(type, picture, {}, Stop([] { return true; })).isEmpty());
  }
}

TEST(Registry, DeclaredDecodesGiveWhatTheyClaim) {
  for (const PictureType& type : PictureTypes()) {
    SCOPED_TRACE(type.name);
    if (!Writes(type)) continue;
    const QByteArray bytes = Written(type, Blocks(false));
    const QImage whole = type.decoder.decode(bytes, DecodeOptions(), Stop());
    if (type.decoder.decodeScaled) {
      for (int eighths : {1, 2, 4, 8}) {
        const QImage reduced = type.decoder.decodeScaled(bytes, eighths, false, DecodeOptions(), Stop());
        EXPECT_EQ(reduced.size(),
                  QSize((kSize.width() * eighths + 7) / 8, (kSize.height() * eighths + 7) / 8))
            << eighths;
      }
      EXPECT_EQ(type.decoder.decodeScaled(bytes, 8, false, DecodeOptions(), Stop()), whole);
    }
    if (type.decoder.decodeRegion) {
      const QRect region(8, 4, 16, 12);
      EXPECT_TRUE(Measured(type, bytes)->region);
      EXPECT_EQ(type.decoder.decodeRegion(bytes, region, DecodeOptions(), Stop()), whole.copy(region));
    }
    if (type.decoder.rows) {
      EXPECT_GT(type.decoder.rowsHeld, 0);
      const std::unique_ptr<RowReader> rows = type.decoder.rows(bytes, 8, QRect(), DecodeOptions(), Stop());
      ASSERT_TRUE(rows);
      EXPECT_TRUE(SameRows(*rows, whole));
      // The header tells which files come as rows, so that what is reserved for them is what is
      // read: an opaque file of the handler's own does, one with transparency as it says.
      EXPECT_FALSE(Measured(type, bytes)->wholeOnly);
      const QByteArray clear = Written(type, Blocks(true));
      const std::unique_ptr<RowReader> clearRows =
          type.decoder.rows(clear, 8, QRect(), DecodeOptions(), Stop());
      EXPECT_EQ(clearRows == nullptr, Measured(type, clear)->wholeOnly);
      if (clearRows) EXPECT_TRUE(SameRows(*clearRows, type.decoder.decode(clear, DecodeOptions(), Stop())));
      if (type.decoder.decodeScaled) {
        const std::unique_ptr<RowReader> reduced =
            type.decoder.rows(bytes, 2, QRect(), DecodeOptions(), Stop());
        ASSERT_TRUE(reduced);
        EXPECT_TRUE(SameRows(*reduced, type.decoder.decodeScaled(bytes, 2, false, DecodeOptions(), Stop())));
      }
    }
    if (type.encodeRows) {
      const QImage opaque = Blocks(false);
      ImageRows rows(opaque);
      EXPECT_EQ(WrittenFromRows(type, rows), Written(type, opaque));
    }
  }
}

TEST(Registry, WhatAHandlerSaysItsFilesCarryComesBack) {
  PhotoMeta carried;
  carried.orientation = 6;
  carried.exif = ExifWithOrientation(QByteArray(), 6);
  carried.icc = QColorSpace(QColorSpace::SRgb).iccProfile();
  carried.dpi = QSizeF(300, 300);
  for (const PictureType& type : PictureTypes()) {
    SCOPED_TRACE(type.name);
    if (!Writes(type)) continue;
    const QByteArray bytes = Written(type, Blocks(true), carried);
    ASSERT_FALSE(bytes.isEmpty());
    if (type.alpha) {
      // Without a turn: a type that turns by a transform of its own may store the pixels turned.
      const QImage decoded = type.decoder.decode(Written(type, Blocks(true)), DecodeOptions(), Stop());
      EXPECT_EQ(qAlpha(decoded.pixel(2, 2)), 0);
      EXPECT_EQ(qAlpha(decoded.pixel(30, 20)), 255);
    }
    if (type.metadata) {
      ASSERT_TRUE(type.decoder.orientation);
      EXPECT_EQ(OrientationOf(type, bytes), 6);
    }
    if (type.iccProfile) {
      ASSERT_TRUE(type.decoder.icc);
      EXPECT_EQ(type.decoder.icc(bytes), carried.icc);
    }
    if (type.decoder.resolution) EXPECT_EQ(type.decoder.resolution(bytes), carried.dpi);
  }
}

}  // namespace
}  // namespace vorlanta::imaging
