// The picture-type table: the orders and texts that the window, the stored indices and the command
// line rely on, and the sniffing that picks a reader.
#include <gtest/gtest.h>

#include "formats/PictureTypes.h"

namespace vorlanta::imaging {
namespace {

// Pins the parts of the picture-type table that other code depends on: the order and captions of
// the filters, the conversion indices with their captions and extensions, and the lookup of a
// format by file name or by leading bytes. Only the first entries of each list are compared, so a
// type may be appended, but inserting or reordering among them fails.
TEST(PictureTypes, FilterOrderAndCaptions) {
  const std::pair<Format, const char*> expected[] = {
      {Format::Jpeg, "JPEG (*.JPG;*.JPEG)"}, {Format::Png, "PNG (*.PNG)"},
      {Format::Bmp, "BMP (*.BMP)"},          {Format::Gif, "GIF (*.GIF)"},
      {Format::Tiff, "TIFF (*.TIF;*.TIFF)"},
  };
  ASSERT_GE(PictureTypes().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(PictureTypes()[i].format, expected[i].first) << i;
    EXPECT_STREQ(PictureTypes()[i].filterCaption, expected[i].second) << i;
  }
}

// This order is not the filter order: PNG has index 3 here but stands second there. Each index
// must map to its format and back again.
TEST(PictureTypes, ConversionListKeepsItsIndices) {
  const std::tuple<Format, const char*, const char*> expected[] = {
      {Format::Jpeg, "JPG格式文件(*.jpg)", ".jpg"}, {Format::Bmp, "Bmp位图文件(*.bmp)", ".bmp"},
      {Format::Gif, "GIF格式文件(*.gif)", ".gif"},  {Format::Png, "PNG格式文件(*.png)", ".png"},
      {Format::Tiff, "TIF格式文件(*.tif)", ".tif"},
  };
  ASSERT_GE(ConversionTargets().size(), std::size(expected));
  for (int i = 0; i < int(std::size(expected)); ++i) {
    const auto& [format, caption, extension] = expected[i];
    EXPECT_EQ(ConversionTarget(i), format) << i;
    EXPECT_EQ(ConversionIndex(format), i);
    EXPECT_EQ(QString::fromUtf8(ConversionTargets()[size_t(i)]->conversionCaption),
              QString::fromUtf8(caption));
    EXPECT_EQ(OutputExtension(*TypeOf(format)), QLatin1String(extension));
  }
  // One below and one past the list both give Unknown instead of reading outside it, and Unknown
  // itself has index -1.
  EXPECT_EQ(ConversionTarget(-1), Format::Unknown);
  EXPECT_EQ(ConversionTarget(int(ConversionTargets().size())), Format::Unknown);
  EXPECT_EQ(ConversionIndex(Format::Unknown), -1);
}

TEST(PictureTypes, NamesByExtensionAsciiCaseOnly) {
  // "/a.png/b" has its dot in the folder name, so the file has no extension and no format.
  const std::pair<const char*, Format> cases[] = {
      {"/a/b.JPEG", Format::Jpeg},        {"/a/b.jpg", Format::Jpeg},    {"/a/b.TiF", Format::Tiff},
      {"/a/b.tiff", Format::Tiff},        {"/a/b.jpe", Format::Unknown}, {"/a.png/b", Format::Unknown},
      {"/a/b.\u212Apg", Format::Unknown},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(FormatOfName(QString::fromUtf8(path)), format) << path;
}

TEST(PictureTypes, SniffingPicksTheReaderByContent) {
  // Lengths are given where the bytes need them: "MM\0*" would otherwise end at its zero byte.
  // "GIF90a" shows that the version digits count too, not just the first three letters.
  const std::pair<QByteArray, Format> cases[] = {
      {QByteArray("\xFF\xD8\xFF\xE0", 4), Format::Jpeg},
      {QByteArray("\x89PNG\r\n\x1A\n", 8), Format::Png},
      {QByteArray("GIF89a"), Format::Gif},
      {QByteArray("BM"), Format::Bmp},
      {QByteArray("MM\0*", 4), Format::Tiff},
      {QByteArray("GIF90a"), Format::Unknown},
      {QByteArray(), Format::Unknown},
  };
  for (const auto& [bytes, format] : cases)
    EXPECT_EQ(SniffFormat(bytes), format) << bytes.toHex().constData();
}

}  // namespace
}  // namespace vorlanta::imaging
