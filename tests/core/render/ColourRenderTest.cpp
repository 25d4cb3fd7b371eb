// The colour profile through every route: carried unchanged where the output can hold it, applied
// to sRGB where it cannot, left alone by a run that keeps no metadata.
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>

#include "imaging/Save.h"
#include "jobs/ConvertJob.h"
#include "jobs/CropJob.h"
#include "jobs/WatermarkJob.h"
#include "support/AvifFiles.h"
#include "support/Files.h"
#include "support/TestProfiles.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// Read by Qt's readers, not ours.
QByteArray ProfileOf(const QString& path) {
  // The colour space hangs on the decoded image, so the picture is read whole. No profile gives an
  // empty array, but so does a file that cannot be read; tests that look for an absent profile
  // therefore assert first that the route succeeded.
  QImageReader reader(path);
  return reader.read().colorSpace().iccProfile();
}

// Qt attaches the profile to the image without applying it, so the values compared are those
// stored in the file.
QImage Read(const QString& path) {
  QImageReader reader(path);
  return reader.read();
}

// The type follows from the path's extension. The pixels are stored as they are, with no
// conversion into the profile's space, and the profile's bytes are passed on unchecked, which lets
// a test write a damaged one.
bool WriteWithProfile(const QString& path, const QImage& image, const QByteArray& icc) {
  imaging::PhotoMeta carried;
  carried.icc = icc;
  return imaging::Save(image, path, imaging::EncoderMime(imaging::FormatOfName(path)), nullptr, carried) ==
         imaging::SaveStatus::Ok;
}

using Route = std::function<imaging::Outcome(const QString& source, const QString& output)>;
// Far from the flat colour of the source, so the filled bars cannot be mistaken for the picture.
const QRgb kFill = qRgb(10, 200, 30);
// The sizes suit the 64 by 48 source of the first test. Fitted into 48 by 64 it becomes 48 by 36,
// which leaves 28 rows to the fill colour; that test looks for it in the top four rows. A new
// route must leave the middle 4 by 4 pixels in the source's colour.
const std::pair<const char*, Route> kRoutes[] = {
    {"percent fast", [](auto& s, auto& o) { return ThumbPercentFast({}, s, o, 50, 50, true); }},
    {"percent quality", [](auto& s, auto& o) { return ThumbPercentQuality({}, s, o, 50, 50, true); }},
    {"fixed strict",
     [](auto& s, auto& o) { return ThumbPixel({}, PixelMode::Strict, true, s, o, 30, 20, 0, true); }},
    {"fixed fill fast",
     [](auto& s, auto& o) { return ThumbPixel({}, PixelMode::Fill, true, s, o, 48, 64, kFill, true); }},
    {"fixed fill quality",
     [](auto& s, auto& o) { return ThumbPixel({}, PixelMode::Fill, false, s, o, 48, 64, kFill, true); }},
    {"fixed crop",
     [](auto& s, auto& o) { return ThumbPixel({}, PixelMode::Crop, false, s, o, 20, 20, 0, true); }},
    {"width", [](auto& s, auto& o) { return ThumbWOrHQuality({}, s, o, Side::Width, 32, true, false); }},
    {"crop",
     [](auto& s, auto& o) {
       // Four pixels off each side leave 56 by 40 of the flat colour.
       return jobs::CropPicture({}, s, o, steps::Margins{4, 4, 4, 4}, true);
     }},
    {"watermark",
     [](auto& s, auto& o) {
       // Drawn from the corner (1, 1), away from the middle where the test samples the picture.
       return jobs::TextWatermark({}, s, o, "V", -1, true, true, {1, 1}, qRgb(255, 255, 255), QFont());
     }},
};

TEST(ColourRoutes, OutputsThatHoldAProfileGetTheSourcesUnchanged) {
  QTemporaryDir dir;
  const QByteArray p3 = DisplayP3Profile();
  // A flat colour stays the same under any resampling, so even the routes that scale can be
  // compared exactly in the lossless types.
  const QRgb stored = qRgb(200, 100, 50);
  for (const char* ext : {"jpg", "png", "tif"}) {
    const QString source = dir.filePath(QStringLiteral("p3.") + ext);
    ASSERT_TRUE(WriteWithProfile(source, Flat({64, 48}, stored), p3));
    // JPEG's own coding moves the values a little; PNG and TIFF have to give them back unchanged.
    const int tolerance = QByteArray(ext) == "jpg" ? 6 : 0;
    for (const auto& [name, route] : kRoutes) {
      const QString output = dir.filePath(QStringLiteral("%1.%2").arg(QString::fromLatin1(name), ext));
      ASSERT_TRUE(route(source, output)) << name << " " << ext;
      // Compared byte for byte: the profile must be the source's own and not an equivalent one.
      EXPECT_EQ(ProfileOf(output), p3) << name << " " << ext;
      // The pixels stay in the source's space, and so does what is drawn: the fill is as chosen.
      const QImage made = Read(output);
      // The patch is taken from the centre, clear of the filled bars and the watermark's corner.
      // Had the profile been applied, the values would have moved away from the stored ones.
      EXPECT_LE(MaxDifference(made.copy(made.width() / 2 - 2, made.height() / 2 - 2, 4, 4), stored),
                tolerance)
          << name << " " << ext;
      if (QByteArray(name).startsWith("fixed fill"))
        EXPECT_LE(MaxDifference(made.copy(0, 0, 48, 4), kFill), tolerance) << name << " " << ext;
    }
  }
  // Conversions between the types that hold one.
  for (const auto& [from, to] :
       {std::pair{"jpg", imaging::Format::Png}, std::pair{"png", imaging::Format::Tiff},
        std::pair{"tif", imaging::Format::Jpeg}}) {
    // Reuses the source files that the loop above wrote, so this loop has to come after it.
    const QString source = dir.filePath(QStringLiteral("p3.") + from);
    const QString output = dir.filePath(QStringLiteral("converted") + OutputExtension(*imaging::TypeOf(to)));
    ASSERT_TRUE(jobs::ConvertPicture({}, source, output, to, true)) << from;
    EXPECT_EQ(ProfileOf(output), p3) << from;
  }
}

// Bands of the P3 test colours, 16 pixels wide.
QImage P3Bands() {
  // Sixteen pixels per test colour and eight rows, so each band spans whole 8 by 8 JPEG blocks and
  // its middle can be sampled clear of its neighbours.
  QImage image(16 * int(std::size(kDisplayP3Cases)), 8, QImage::Format_RGB32);
  for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) image.setPixel(16 * i + x, y, kDisplayP3Cases[i].stored);
  return image;
}

TEST(ColourRoutes, OutputsThatCannotHoldOneGetSrgb) {
  QTemporaryDir dir;
  const QByteArray p3 = DisplayP3Profile();
  // A JPEG goes to BMP as rows, its profile applied row by row.
  for (const char* from : {"png", "tif", "jpg"}) {
    const QString source = dir.filePath(QStringLiteral("p3.") + from);
    ASSERT_TRUE(WriteWithProfile(source, P3Bands(), p3));
    // The lossless sources allow 3 levels for rounding in the colour conversion, JPEG 6 for its
    // coding as well.
    const int tolerance = QByteArray(from) == "jpg" ? 6 : 3;
    for (imaging::Format to : {imaging::Format::Bmp, imaging::Format::Gif}) {
      const QString output =
          dir.filePath(QStringLiteral("%1").arg(from) + OutputExtension(*imaging::TypeOf(to)));
      ASSERT_TRUE(jobs::ConvertPicture({}, source, output, to, true)) << from;
      const QImage made = Read(output);
      // Samples the middle of each band, away from edges where JPEG mixes neighbours: band 1
      // covers x from 16 to 31 and is read from 20 to 27, in rows 2 to 5.
      for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
        EXPECT_LE(MaxDifference(made.copy(16 * i + 4, 2, 8, 4), kDisplayP3Cases[i].srgb), tolerance)
            << from << " to " << qPrintable(output) << " band " << i;
    }
  }
}

// A run that turns colours into sRGB does so for outputs that could hold the profile too, as rows
// and whole, whether or not it keeps the metadata; no output then carries the profile.
TEST(ColourRoutes, ARunToSrgbAppliesTheProfileEverywhere) {
  QTemporaryDir dir;
  const QByteArray p3 = DisplayP3Profile();
  // Both settings expect the same pixels and an empty profile, so toSrgb must work without help
  // from keepMetadata.
  for (bool keep : {true, false}) {
    imaging::PhotoPolicy policy;
    policy.keepMetadata = keep;
    policy.toSrgb = true;
    const imaging::RunContext run(policy);
    for (const char* from : {"png", "jpg", "tif"}) {
      const QString source = dir.filePath(QStringLiteral("p3.") + from);
      ASSERT_TRUE(WriteWithProfile(source, P3Bands(), p3));
      for (const char* to : {"png", "jpg", "tif"}) {
        // The name holds the source type, the setting and the output type, so no combination reads
        // a file left by another.
        const QString output = dir.filePath(QStringLiteral("%1-%2-%3.%4").arg(from).arg(keep).arg("out", to));
        // At 100 percent the size stays the same, so the colour conversion is the change under
        // test.
        ASSERT_TRUE(ThumbPercentQuality(run, source, output, 100, 100, true)) << from << " " << to;
        EXPECT_TRUE(ProfileOf(output).isEmpty()) << from << " " << to;
        // JPEG on either side widens the tolerance, as the picture may then be coded with loss
        // twice.
        const int tolerance = QByteArray(from) == "jpg" || QByteArray(to) == "jpg" ? 8 : 3;
        const QImage made = Read(output);
        for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
          EXPECT_LE(MaxDifference(made.copy(16 * i + 4, 2, 8, 4), kDisplayP3Cases[i].srgb), tolerance)
              << from << " to " << to << " band " << i << " keep " << keep;
      }
    }
  }
}

TEST(ColourRoutes, ARunThatKeepsNoMetadataCarriesAndAppliesNothing) {
  QTemporaryDir dir;
  const QByteArray p3 = DisplayP3Profile();
  const QString source = dir.filePath(QStringLiteral("p3.png"));
  ASSERT_TRUE(WriteWithProfile(source, P3Bands(), p3));
  imaging::PhotoPolicy plain;
  // toSrgb stays at its default here, unlike in the test above: with no metadata kept, the profile
  // is neither written nor used.
  plain.keepMetadata = false;
  const imaging::RunContext run(plain);
  ASSERT_TRUE(ThumbPercentQuality(run, source, dir.filePath(QStringLiteral("same.png")), 100, 100, true));
  // PNG could hold the profile, so its absence comes from the policy and not from the type.
  EXPECT_TRUE(ProfileOf(dir.filePath(QStringLiteral("same.png"))).isEmpty());
  ASSERT_TRUE(
      jobs::ConvertPicture(run, source, dir.filePath(QStringLiteral("p3.bmp")), imaging::Format::Bmp, true));
  const QImage made = Read(dir.filePath(QStringLiteral("p3.bmp")));
  // The stored values, exactly. With the default context the same conversion to BMP gives the sRGB
  // values instead, as an earlier test checks.
  for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
    EXPECT_EQ(MaxDifference(made.copy(16 * i + 4, 2, 8, 4), kDisplayP3Cases[i].stored), 0) << i;
}

TEST(ColourRoutes, ABrokenProfileFailsNothing) {
  QTemporaryDir dir;
  QByteArray broken = DisplayP3Profile();
  // Cutting off the end leaves the header intact, and it still states the full length, so the
  // damage shows when the profile is parsed and not at its first bytes.
  broken.truncate(broken.size() - 100);
  const QRgb stored = qRgb(200, 100, 50);
  const QString source = dir.filePath(QStringLiteral("broken.tif"));
  ASSERT_TRUE(WriteWithProfile(source, Flat({32, 16}, stored), broken));
  const QString bmp = dir.filePath(QStringLiteral("broken.bmp"));
  ASSERT_TRUE(jobs::ConvertPicture({}, source, bmp, imaging::Format::Bmp, true));
  // A profile that cannot be applied leaves the pixels as they were stored, and the conversion
  // still succeeds.
  EXPECT_EQ(MaxDifference(Read(bmp), stored), 0);
  // TIFF can hold a profile, so this takes the other path. The test asks just for success and says
  // nothing of the profile in the output.
  ASSERT_TRUE(ThumbPercentFast({}, source, dir.filePath(QStringLiteral("small.tif")), 50, 50, true));
}

}  // namespace
}  // namespace vorlanta::render

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// An AVIF (lossless) or HEIC of the pixels whose colours are named by code points in an 'nclx'
// box, with no profile.
QByteArray WithCodePoints(const QImage& pixels, bool heic, int primaries, int transfer) {
  // Three packed bytes per pixel, the layout of the interleaved plane that the HEIC branch fills.
  const QImage rgb = pixels.convertToFormat(QImage::Format_RGB888);
  if (heic) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row, because libheif and QImage may each pad their rows to a different length.
    for (int y = 0; y < rgb.height(); ++y)
      memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(primaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx, uint16_t(transfer));
    heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
    nclx->full_range_flag = 1;
    // The code points are set on the image as well as in the encoding options below, so the input
    // and the output are described alike and the pixels need no conversion between colour spaces.
    heif_image_set_nclx_color_profile(image, nclx);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The options merely point at nclx, so it has to stay alive until the encoding is done; both
    // are freed after the file has been written.
    options->output_nclx_profile = nclx;
    // While this is set libheif leaves the nclx box out, and the file would then not name its
    // colours.
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_context_encode_image(context, image, encoder, options, nullptr);
    QByteArray out;
    // libheif hands the finished file to this callback, with the array's address as its last
    // argument. The lambda captures nothing, as it must to become a C function pointer.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* to) {
                         static_cast<QByteArray*>(to)->append(static_cast<const char*>(data),
                                                              qsizetype(size));
                         return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &out);
    heif_encoding_options_free(options);
    heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
  }
  return MakeAvif(pixels, {0, primaries, transfer, true});
}

// Display P3 named by its code points (primaries 12, the sRGB curve 13) is treated as its profile
// is: converted to sRGB where the output holds no colour, given as an equivalent profile elsewhere.
// PQ (16) is rendered relative to its reference white, not written as if its signal were sRGB's.
TEST(ColourRoutes, ColoursNamedByCodePointsAreThoseOfTheSpaceTheyName) {
  QTemporaryDir dir;
  for (const bool heic : {false, true}) {
    SCOPED_TRACE(heic ? "heic" : "avif");
    // The AVIF is lossless, so 3 levels cover the colour conversion; the HEIC is coded with loss
    // and gets 8.
    const int tolerance = heic ? 8 : 3;
    const QString source = dir.filePath(heic ? QStringLiteral("p3.heic") : QStringLiteral("p3.avif"));
    ASSERT_TRUE(WriteBytes(source, WithCodePoints(P3Bands(), heic, 12, 13)));
    const QString bmp = dir.filePath(QStringLiteral("p3.bmp"));
    ASSERT_TRUE(jobs::ConvertPicture({}, source, bmp, imaging::Format::Bmp, true));
    const QImage made = Read(bmp);
    for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
      EXPECT_LE(MaxDifference(made.copy(16 * i + 4, 2, 8, 4), kDisplayP3Cases[i].srgb), tolerance)
          << "band " << i;
    // Into the types that hold a profile: the stored values, with Display P3's profile.
    for (const imaging::Format to : {imaging::Format::Png, imaging::Format::Jpeg, imaging::Format::Avif}) {
      // If the extension is .avif, the AVIF source and its AVIF output share one name, so that
      // output type has to stay last in the list: the others still need the source.
      const QString output = dir.filePath(QStringLiteral("p3") + OutputExtension(*imaging::TypeOf(to)));
      ASSERT_TRUE(jobs::ConvertPicture({}, source, output, to, true)) << int(to);
      imaging::Source written = imaging::Source::FromFile(output);
      const QColorSpace space = QColorSpace::fromIccProfile(written.Meta().icc);
      // The source had no profile, so there are no bytes to compare. The written one is parsed and
      // judged by its primaries and its curve.
      EXPECT_EQ(space.primaries(), QColorSpace::Primaries::DciP3D65) << int(to);
      EXPECT_EQ(space.transferFunction(), QColorSpace::TransferFunction::SRgb) << int(to);
      // Has to come before Decode: naming a type that holds no profile makes the decode apply it,
      // so the pixels can be held against the sRGB values.
      written.DecodeFor(imaging::TypeOf(imaging::Format::Bmp));
      const QImage seen = written.Decode().Pixels();
      // Coded again, at 4:2:0 in AVIF: saturated colours stray further.
      const int again = to == imaging::Format::Png    ? tolerance
                        : to == imaging::Format::Jpeg ? tolerance + 6
                                                      : 24;
      // The written file is decoded to sRGB through its new profile, which shows that its pixels
      // and its profile belong together. A JPEG made from the HEIC may stray by 8 + 6 = 14 levels.
      for (int i = 0; i < int(std::size(kDisplayP3Cases)); ++i)
        EXPECT_LE(MaxDifference(seen.copy(16 * i + 4, 2, 8, 4), kDisplayP3Cases[i].srgb), again)
            << int(to) << " band " << i;
    }
  }
  // BT.2020 with PQ: the signal of 203 cd/m², the reference white, is white.
  const QString pq = dir.filePath(QStringLiteral("pq.avif"));
  // The signal is 148 / 255, about 0.58. A grey stays grey under any primaries, so this tests the
  // curve and the choice of white.
  ASSERT_TRUE(WriteBytes(pq, WithCodePoints(Flat({16, 8}, qRgb(148, 148, 148)), false, 9, 16)));
  const QString bmp = dir.filePath(QStringLiteral("pq.bmp"));
  ASSERT_TRUE(jobs::ConvertPicture({}, pq, bmp, imaging::Format::Bmp, true));
  // Read as an sRGB signal, the grey would stay at 148, far outside these 3 levels.
  EXPECT_LE(MaxDifference(Read(bmp), qRgb(255, 255, 255)), 3);
}

}  // namespace
}  // namespace vorlanta::render
