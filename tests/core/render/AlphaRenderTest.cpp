// Semi-transparent colours through every route: exact where nothing is resampled, within a level
// of an exact reference where a route resamples or blends.
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "formats/PictureTypes.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "jobs/ConvertJob.h"
#include "jobs/CropJob.h"
#include "jobs/WatermarkJob.h"
#include "picture/Canvas.h"
#include "support/ExactScaling.h"
#include "support/Files.h"
#include "support/OrientedPictures.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

using imaging::Format;

// Colours under every kind of alpha, the lowest ones above all, where 8-bit premultiplied values
// keep a level or two of each colour, and 0, which keeps none.
QImage AlphaGrid(QSize size = {24, 16}) {
  // Black and white stand beside saturated colours whose channels lie far apart, so a swapped
  // channel or a lost level shows up as a plain difference in the comparisons.
  static const QRgb colours[] = {qRgb(200, 100, 50), qRgb(3, 250, 17),  qRgb(255, 255, 255),
                                 qRgb(0, 0, 0),      qRgb(128, 64, 32), qRgb(17, 34, 51),
                                 qRgb(250, 5, 130),  qRgb(90, 180, 45)};
  // A pixel's index into this table grows by one with each row, so in a picture 16 rows high every
  // column meets all sixteen entries. Some neighbours differ sharply, such as 255 next to 1, which
  // a route that resamples has to weigh correctly.
  static const int alphas[] = {0, 1, 2, 3, 7, 31, 64, 127, 128, 200, 254, 255, 1, 0, 5, 9};
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb c = colours[(x + y / 4) % 8];
      // ARGB32 stores straight colours, so a pixel with alpha 0 still holds its colour here and
      // the tests can ask for it back. At x = 9, y = 4 the colour index is (9 + 1) % 8 = 2, white;
      // green becomes 255 ^ 1 = 254; the alpha index is 4 + 3 = 7, which gives 127.
      image.setPixel(x, y, qRgba(qRed(c), qGreen(c) ^ (x / 8), qBlue(c), alphas[(y + x / 3) % 16]));
    }
  }
  return image;
}

// Only the alpha's two extremes, as a GIF holds them.
QImage BinaryAlpha(QImage image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Alpha 127 becomes 0 and 128 becomes 255. An opaque pixel keeps its straight colour
      // unblended, while a transparent one loses its colour and becomes plain 0. Applying this
      // twice changes nothing more, so it can also normalise a picture that has been through a
      // GIF.
      image.setPixel(x, y, qAlpha(p) >= 128 ? p | 0xff000000u : 0u);
    }
  return image;
}

// Takes an ARGB32 image, whose bytes lie in memory as B, G, R, A on a little-endian machine, which
// is the order the import below reads. Any failure gives an empty array.
QByteArray LosslessWebp(const QImage& image) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return {};
  config.lossless = 1;
  config.exact = 1;  // the colours under alpha 0 too
  // This has to be set before the import: without it libwebp converts the pixels to YUV on the way
  // in, and the lossless coding would then keep colours that have already been rounded.
  picture.use_argb = 1;
  picture.width = image.width();
  picture.height = image.height();
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  // The import takes the row stride in bytes, so padded rows would do no harm. If it fails, the
  // encoder is not run and ok stays false.
  const bool ok = WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine())) &&
                  WebPEncode(&config, &picture);
  // The picture can go before the result is copied, because the encoded bytes lie in the writer's
  // own buffer. Both are released whether or not the encoding worked.
  WebPPictureFree(&picture);
  QByteArray bytes =
      ok ? QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size)) : QByteArray();
  // The QByteArray above has made its own copy by now; clearing the writer frees the memory it was
  // copied from.
  WebPMemoryWriterClear(&writer);
  return bytes;
}

// What the codecs' own libraries decode, in straight colours: the pictures a lossy file holds.
QImage LibraryDecode(const QByteArray& bytes, const char* type) {
  // The bytes are decoded without the program's own code, so the result can serve as a reference
  // for it. A type other than webp or avif falls through to libheif. A failed decode gives a null
  // image, which FirstDifference reports as a size mismatch against a real picture.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  if (QByteArray(type) == "webp") {
    int w = 0, h = 0;
    uint8_t* pixels = WebPDecodeBGRA(data, size_t(bytes.size()), &w, &h);
    if (!pixels) return {};
    // The inner QImage merely wraps libwebp's buffer. The copy gives the picture pixels of its
    // own, and without it the image would point at memory freed on the next line.
    QImage image = QImage(pixels, w, h, w * 4, QImage::Format_ARGB32).copy();
    WebPFree(pixels);
    return image;
  }
  if (QByteArray(type) == "avif") {
    avifDecoder* decoder = avifDecoderCreate();
    QImage image;
    // The decoder reads from the caller's bytes without copying them, so they have to outlive it.
    // The steps must run in this order, and the first failure leaves the image null.
    if (avifDecoderSetIOMemory(decoder, data, size_t(bytes.size())) == AVIF_RESULT_OK &&
        avifDecoderParse(decoder) == AVIF_RESULT_OK && avifDecoderNextImage(decoder) == AVIF_RESULT_OK) {
      image = QImage(int(decoder->image->width), int(decoder->image->height), QImage::Format_ARGB32);
      avifRGBImage rgb;
      // The defaults take their depth and layout from the file, so the 8-bit BGRA layout of ARGB32
      // is set after them. libavif then writes straight into the QImage's own buffer, and no
      // pixels need to be allocated or freed for rgb.
      avifRGBImageSetDefaults(&rgb, decoder->image);
      rgb.format = AVIF_RGB_FORMAT_BGRA;
      rgb.depth = 8;
      rgb.pixels = image.bits();
      rgb.rowBytes = uint32_t(image.bytesPerLine());
      if (avifImageYUVToRGB(decoder->image, &rgb) != AVIF_RESULT_OK) image = QImage();
    }
    // Also frees decoder->image, which belongs to the decoder, so the conversion to RGB has to be
    // finished by now.
    avifDecoderDestroy(decoder);
    return image;
  }
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* decoded = nullptr;
  QImage image;
  // The context reads the caller's bytes in place, so they must outlive it. The chain stops at the
  // first failure and leaves the later pointers null, which is why the releases below test them.
  if (heif_context_read_from_memory_without_copy(context, data, size_t(bytes.size()), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
          heif_error_Ok) {
    int stride = 0;
    const uint8_t* rgba = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // The plane belongs to the decoded image and its rows may be padded, hence the stride.
    // Converting to ARGB32 writes into a new buffer, so the returned picture survives the release
    // that follows.
    image = QImage(rgba, heif_image_get_width(decoded, heif_channel_interleaved),
                   heif_image_get_height(decoded, heif_channel_interleaved), stride, QImage::Format_RGBA8888)
                .convertToFormat(QImage::Format_ARGB32);
  }
  if (decoded) heif_image_release(decoded);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return image;
}

// A written picture's straight colours: PNG through Qt's reader, the rest through the program's.
QImage Read(const QString& path) {
  const QImage image =
      path.endsWith(QLatin1String(".png")) ? QImage(path) : imaging::Source::FromFile(path).Decode().Pixels();
  // One common format lets pixels be compared as they are, whichever layout the reader chose. A
  // picture read as RGB32 comes out with alpha 255 throughout.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where the two differ, or an empty text.
std::string FirstDifference(const QImage& made, const QImage& expected) {
  // Checked first, because the loop reads both pictures at the same coordinates. The result is
  // text so that a failed EXPECT_EQ against "" prints the place and both values in hexadecimal,
  // alpha first. Colours under alpha 0 count as well.
  if (made.size() != expected.size()) return "size";
  for (int y = 0; y < made.height(); ++y)
    for (int x = 0; x < made.width(); ++x)
      if (made.pixel(x, y) != expected.pixel(x, y))
        return QStringLiteral("(%1,%2): %3 for %4")
            .arg(x)
            .arg(y)
            .arg(made.pixel(x, y), 8, 16)
            .arg(expected.pixel(x, y), 8, 16)
            .toStdString();
  return {};
}

using testing::CatmullRom;
using testing::Kernel;
using testing::Triangle;

// Every pixel of made within a level of the exact scaling of source (testing::Scale, then
// unpremultiplied once): alpha, and each colour where the exact alpha leaves one.
std::string NotWithinALevel(const QImage& made, const QImage& source, double support, const Kernel& kernel) {
  const int w = source.width(), h = source.height();
  std::vector<double> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb p = source.pixel(x, y);
      const double a = qAlpha(p);
      double* q = &pixels[(size_t(y) * w + x) * 4];
      // Premultiplied in double, in the order blue, green, red, alpha, so that low alphas lose
      // nothing. Red 200 under alpha 3 becomes 2.353 and divides back to 200; rounded to 2 in
      // eight bits it would come back as 170.
      q[0] = qBlue(p) * a / 255, q[1] = qGreen(p) * a / 255, q[2] = qRed(p) * a / 255, q[3] = a;
    }
  const int ow = made.width(), oh = made.height();
  // The target size is taken from the made picture, so the reference has a pixel for each of its
  // pixels.
  const std::vector<double> scaled = testing::Scale(pixels, w, h, ow, oh, support, kernel);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const double* q = &scaled[(size_t(y) * ow + x) * 4];
      // A kernel with negative lobes, such as Catmull-Rom, can overshoot at sharp edges, so the
      // sums may fall outside 0 to 255.
      const double a = std::clamp(q[3], 0.0, 255.0);
      const QRgb p = made.pixel(x, y);
      int worst = std::abs(qAlpha(p) - int(std::lround(a)));
      // An exact alpha below 0.5 rounds to 0 and such a pixel shows no colour, so its alpha alone
      // is compared. This also keeps the divisions below away from zero.
      if (a >= 0.5) {
        // Reordered to red, green, blue from the buffer's blue, green, red. Each colour is divided
        // by the exact alpha, not the rounded one, so rounding happens once, at the end.
        const int exact[3] = {int(std::lround(std::clamp(q[2] * 255 / a, 0.0, 255.0))),
                              int(std::lround(std::clamp(q[1] * 255 / a, 0.0, 255.0))),
                              int(std::lround(std::clamp(q[0] * 255 / a, 0.0, 255.0)))};
        worst = std::max({worst, std::abs(qRed(p) - exact[0]), std::abs(qGreen(p) - exact[1]),
                          std::abs(qBlue(p) - exact[2])});
      }
      if (worst > 1) return QStringLiteral("(%1,%2) off by %3").arg(x).arg(y).arg(worst).toStdString();
    }
  return {};
}

// Each test gets its own fixture and so its own temporary folder, with the sources written afresh.
// A failed assertion in SetUp keeps the test's body from running, so the tests can rely on the
// files being there.
class AlphaRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The routes write their results into this folder, apart from the sources.
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    const QImage grid = AlphaGrid();
    ASSERT_TRUE(grid.save(Path("grid.png")));
    for (const char* type : {"tiff", "bmp"}) {
      const QString name = Path("grid.") + QLatin1String(type == QByteArray("tiff") ? "tif" : type);
      ASSERT_EQ(imaging::Save(grid, name, QStringLiteral("image/") + QLatin1String(type)),
                imaging::SaveStatus::Ok);
    }
    // Encoded here with exact set, so that the file really holds the colours under alpha 0 which
    // the tests expect back.
    ASSERT_TRUE(testing::WriteBytes(Path("grid.webp"), LosslessWebp(grid)));
    // A GIF pixel is either opaque or transparent, so the source is reduced to those two before it
    // is written.
    ASSERT_EQ(imaging::Save(BinaryAlpha(grid), Path("grid.gif"), QStringLiteral("image/gif")),
              imaging::SaveStatus::Ok);
    // The same pixels as grid.png with an EXIF orientation of 6, which asks the reader for a
    // quarter turn clockwise.
    ASSERT_TRUE(testing::WriteBytes(
        Path("turned.png"),
        testing::WithExifChunk(testing::ReadBytes(Path("grid.png")), testing::OrientationBlock(6))));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(AlphaRender, RoutesThatDoNotResampleKeepEveryColourExactly) {
  const QImage grid = AlphaGrid();
  // Margins of 3 left, 1 top, 2 right and 4 bottom leave 19 by 11 pixels. They must match the
  // margins given to CropPicture below.
  const QImage crop = grid.copy(3, 1, 24 - 3 - 2, 16 - 1 - 4);
  // Each source decodes to the colours it was written with, the ones under alpha 0 too.
  for (const char* source : {"grid.png", "grid.tif", "grid.bmp", "grid.webp"})
    EXPECT_EQ(FirstDifference(Read(Path(source)), grid), "") << source;
  EXPECT_EQ(FirstDifference(Read(Path("grid.gif")), BinaryAlpha(grid)), "");
  // An alpha channel that is opaque throughout takes the opaque layout and its fast paths.
  QImage opaque(8, 4, QImage::Format_ARGB32);
  opaque.fill(qRgba(1, 2, 3, 255));
  ASSERT_TRUE(opaque.save(Path("opaque.png")));
  EXPECT_EQ(imaging::Source::FromFile(Path("opaque.png")).Decode().Pixels().format(), QImage::Format_RGB32);

  struct Case {
    const char* source;
    std::string output;  // the output's type, last after a dot
    std::function<imaging::Outcome(const QString&, const QString&)> run;
    QImage expected;
  };
  // All the cases are gathered first and then run by one loop, so every route is held to the same
  // exact comparison.
  std::vector<Case> cases;
  for (const char* source : {"grid.png", "grid.tif", "grid.bmp", "grid.webp"}) {
    for (const auto& [output, type] :
         {std::pair("png", Format::Png), std::pair("tif", Format::Tiff), std::pair("bmp", Format::Bmp)})
      cases.push_back({source, output,
                       [type = type](auto s, auto o) { return jobs::ConvertPicture({}, s, o, type, true); },
                       grid});
    for (const char* output : {"p100.png", "q100.tif"}) {
      // The first letter chooses the route, p for fast and q for quality. Both run at 100 percent,
      // where the size stays the same and no pixel may change.
      const bool fast = output[0] == 'p';
      cases.push_back({source, output,
                       [fast](auto s, auto o) {
                         return fast ? ThumbPercentFast({}, s, o, 100, 100, true)
                                     : ThumbPercentQuality({}, s, o, 100, 100, true);
                       },
                       grid});
    }
  }
  for (const char* source : {"grid.png", "grid.tif", "grid.bmp"}) {
    // A crop is written in its source's own type, so the output's extension is taken from the
    // source's name.
    const QString type = QString::fromLatin1(source).section(QLatin1Char('.'), 1);
    cases.push_back({source, "crop." + type.toStdString(),
                     [](auto s, auto o) {
                       return jobs::CropPicture({}, s, o, {3, 1, 2, 4}, true);
                     },
                     crop});
  }
  // A turn moves the pixels and changes none of them.
  QImage turned(grid.height(), grid.width(), QImage::Format_ARGB32);
  // A quarter turn clockwise swaps the sides to 16 by 24. Pixel (0, 0) comes from the grid's
  // bottom left, (0, 15), and pixel (15, 0) from its top left, (0, 0).
  for (int y = 0; y < turned.height(); ++y)
    for (int x = 0; x < turned.width(); ++x) turned.setPixel(x, y, grid.pixel(y, grid.height() - 1 - x));
  cases.push_back({"turned.png", "tif",
                   [](auto s, auto o) { return jobs::ConvertPicture({}, s, o, Format::Tiff, true); },
                   turned});
  cases.push_back({"grid.gif", "png",
                   [](auto s, auto o) { return jobs::ConvertPicture({}, s, o, Format::Png, true); },
                   BinaryAlpha(grid)});
  cases.push_back({"grid.png", "gif",
                   [](auto s, auto o) { return jobs::ConvertPicture({}, s, o, Format::Gif, true); },
                   BinaryAlpha(grid)});
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The index makes each name unique, as many cases share a type. Case 3, whose output is given
    // as "p100.png", is written to out/3.png.
    const QString output = Path("out/") + QString::number(i) + QLatin1Char('.') +
                           QString::fromStdString(c.output).section(QLatin1Char('.'), -1);
    SCOPED_TRACE(std::string(c.source) + " to " + output.toStdString());
    ASSERT_TRUE(c.run(Path(QLatin1String(c.source)), output));
    // Reduced on both sides of a GIF, so that just the opaque pixels' colours and the shape of the
    // transparent area are compared.
    QImage made = Read(output);
    // A GIF keeps one colour for all of its transparent pixels.
    if (output.endsWith(QLatin1String(".gif")) || QByteArray(c.source).endsWith(".gif"))
      made = BinaryAlpha(made);
    EXPECT_EQ(FirstDifference(made, c.expected), "");
  }
}

TEST_F(AlphaRender, LossyFilesKeepTheColoursTheirDecoderGives) {
  // A lossy file's colours are what its library decodes; a conversion that does not resample keeps
  // them exactly, under low alpha too.
  const QImage grid = AlphaGrid();
  for (const char* type : {"webp", "avif", "heic"}) {
    SCOPED_TRACE(type);
    const imaging::PictureType* format = imaging::TypeOfName(QStringLiteral("x.") + QLatin1String(type));
    ASSERT_NE(format, nullptr);
    // A type without this check counts as having its encoder.
    if (format->encoderPresent && !format->encoderPresent()) continue;  // no HEVC encoder on this system
    // The same bytes go into the source file and to LibraryDecode, so the loss in the encoding is
    // in both pictures and cancels out.
    const QByteArray bytes = imaging::Encode(grid, QStringLiteral("image/") + QLatin1String(type));
    ASSERT_FALSE(bytes.isEmpty());
    const QString source = Path("lossy.") + QLatin1String(type);
    ASSERT_TRUE(testing::WriteBytes(source, bytes));
    // PNG adds no loss of its own, so any difference comes from the conversion. Every type uses
    // this one output name, so it is read back before the next turn of the loop.
    ASSERT_TRUE(jobs::ConvertPicture({}, source, Path("out/lossy.png"), Format::Png, true));
    EXPECT_EQ(FirstDifference(Read(Path("out/lossy.png")), LibraryDecode(bytes, type)), "");
  }
}

TEST_F(AlphaRender, AHalfSizeThumbnailStaysWithinALevelOfTheExactScaling) {
  // Twice the usual grid in each direction, so that half size gives 24 by 16 pixels with hard
  // changes of colour and alpha inside the kernels' reach.
  const QImage grid = AlphaGrid({48, 32});
  ASSERT_TRUE(grid.save(Path("large.png")));
  ASSERT_TRUE(ThumbPercentFast({}, Path("large.png"), Path("out/fast.png"), 50, 50, true));
  ASSERT_TRUE(ThumbPercentQuality({}, Path("large.png"), Path("out/quality.tif"), 50, 50, true));
  // Each route is compared with its own kernel: the fast one with a triangle reaching 1 pixel, the
  // quality one with Catmull-Rom reaching 2. These are widths before any widening for the
  // reduction.
  EXPECT_EQ(NotWithinALevel(Read(Path("out/fast.png")), grid, 1.0, Triangle), "");
  EXPECT_EQ(NotWithinALevel(Read(Path("out/quality.tif")), grid, 2.0, CatmullRom), "");
}

TEST_F(AlphaRender, AWatermarkChangesOnlyWhatItCoversAndBlendsThatPrecisely) {
  const QImage grid = AlphaGrid();
  QImage mark(6, 4, QImage::Format_ARGB32);
  mark.fill(qRgba(10, 200, 90, 100));
  ASSERT_TRUE(mark.save(Path("mark.png")));
  // The offset {5, 6} and the mark's 6 by 4 pixels give the covered rectangle below, and the
  // identity matrix leaves the mark's own colours alone.
  ASSERT_TRUE(jobs::PictureWatermark({}, Path("grid.png"), Path("out/marked.png"), Path("mark.png"), 0, false,
                                     true, {5, 6}, imaging::ColorMatrix::Identity()));
  const QFont font(QStringLiteral("DejaVu Sans"), 9);
  ASSERT_TRUE(jobs::TextWatermark({}, Path("grid.tif"), Path("out/text.tif"), QStringLiteral("ab"), 0, false,
                                  true, {2, 2}, qRgba(255, 255, 255, 128), font));
  const QImage marked = Read(Path("out/marked.png"));
  const QRect covered(5, 6, 6, 4);
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) {
      const QRgb d = grid.pixel(x, y), made = marked.pixel(x, y);
      if (!covered.contains(x, y)) {
        // Exact, with no tolerance: a route that took the whole picture through 8-bit
        // premultiplied values would change the colours under low alpha here.
        ASSERT_EQ(made, d) << x << "," << y;
        continue;
      }
      // Source over in double.
      const double fs = 100 / 255.0, fd = qAlpha(d) / 255.0 * (1 - fs), ao = fs + fd;
      // fs is above zero, so ao is too and the division holds even over alpha 0, where the result
      // is the mark's own colour. Over an opaque red of 200, the mark's 10 gives 10 * 0.392 + 200
      // * 0.608, about 125.
      const auto mix = [&](int s, int t) { return (s * fs + t * fd) / ao; };
      EXPECT_NEAR(qAlpha(made), ao * 255, 1) << x << "," << y;
      EXPECT_NEAR(qRed(made), mix(10, qRed(d)), 1) << x << "," << y;
      EXPECT_NEAR(qGreen(made), mix(200, qGreen(d)), 1) << x << "," << y;
      EXPECT_NEAR(qBlue(made), mix(90, qBlue(d)), 1) << x << "," << y;
    }
  // The text: every pixel it leaves alone stays, and some it does reach change.
  const QImage text = Read(Path("out/text.tif"));
  int changed = 0;
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) {
      if (text.pixel(x, y) == grid.pixel(x, y)) continue;
      ++changed;
      // The text is placed at (2, 2), so nothing above or to the left of that may change. The
      // glyphs' exact shape depends on the font and is not tested.
      EXPECT_TRUE(x >= 2 && y >= 2) << x << "," << y;
      EXPECT_GT(qAlpha(text.pixel(x, y)), 0);
    }
  // Without this the loop would also pass if no text had been drawn at all.
  EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace vorlanta::render
