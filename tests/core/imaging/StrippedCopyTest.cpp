// The edits of byte copies read files from outside: damaged and forged ones must neither crash
// nor read or write beyond them (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "support/PhotoMetadata.h"
#include "support/TestProfiles.h"

namespace vorlanta::imaging {
namespace {

// Each type is encoded once with camera metadata and a colour profile, so there are blocks for the
// edits to walk through. The undamaged file must be edited and keep its size; for cut and altered
// ones the result is ignored, because either an edit or a refusal is right as long as memory is
// respected.
TEST(StrippedCopy, DamagedFilesOfEveryTypeAreEditedOrRefusedSafely) {
  PhotoMeta carried = testing::CameraPhotoMeta();
  carried.icc = testing::DisplayP3Profile();
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::darkMagenta);
  CopyEdit all;
  all.all = true;
  all.orientation = 6;
  CopyEdit position;
  position.carried = carried;
  position.stored = image.size();
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  quint32 random = 12345;
  for (const Format type :
       {Format::Jpeg, Format::Png, Format::Gif, Format::Tiff, Format::Webp, Format::Avif}) {
    SCOPED_TRACE(TypeOf(type)->name);
    const QByteArray file = Encode(image, EncoderMime(type), carried);
    ASSERT_FALSE(file.isEmpty());
    for (const CopyEdit* edit : {&all, &position}) {
      const QByteArray whole = EditedCopy(file, type, *edit);
      ASSERT_FALSE(whole.isNull());
      EXPECT_EQ(Source::FromMemory(whole).Size(), Source::FromMemory(file).Size());
      // Cuts from nothing at all up to 39/40 of the file.
      for (int k = 0; k < 40; ++k) EditedCopy(file.left(file.size() * k / 40), type, *edit);
      for (int k = 0; k < 200; ++k) {
        QByteArray damaged = file;
        random = random * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the position is taken
        // from the higher ones.
        const qsizetype at = qsizetype((random >> 8) % quint32(file.size()));
        // 0xFF and 0x00 push length fields to their extremes, which random bytes seldom do.
        damaged[at] = char(k % 3 == 0 ? 0xFF : k % 3 == 1 ? 0x00 : char(random >> 24));
        EditedCopy(damaged, type, *edit);
      }
    }
  }
}

// A version 5 bitmap of 2 x 2 pixels, 24 bits, with an embedded profile after its pixels.
QByteArray BitmapWithProfile(const QByteArray& profile) {
  QByteArray b;
  const auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
  };
  const auto u16 = [&](quint16 v) { b += char(v & 0xFF), b += char(v >> 8); };
  // The pixels start at 14 + 124 = 138. A row of two pixels takes 6 bytes and is padded to a
  // multiple of four, so 8.
  const quint32 pixels = 14 + 124, rows = 2 * 8;
  b += "BM";
  u32(pixels + rows + quint32(profile.size()));
  u32(0);
  u32(pixels);
  u32(124), u32(2), u32(2), u16(1), u16(24), u32(0), u32(rows), u32(2835), u32(2835), u32(0), u32(0);
  for (int i = 0; i < 4; ++i) u32(0);                             // masks
  u32(0x4D424544);                                                // embedded profile
  for (int i = 0; i < 12; ++i) u32(0);                            // end points, gamma
  // The profile's offset counts from the info header, not from the file's start: 124 + 16 = 140,
  // which is byte 154 of the file.
  u32(4), u32(124 + rows), u32(quint32(profile.size())), u32(0);  // intent, profile at, size
  for (int row = 0; row < 2; ++row) b += QByteArray("\x10\x20\x30\x40\x50\x60\0\0", 8);
  return b + profile;
}

TEST(StrippedCopy, ABitmapLosesItsEmbeddedProfile) {
  const QByteArray profile = "VORCAM PROFILE " + QByteArray(64, 'p');
  const QByteArray file = BitmapWithProfile(profile);
  ASSERT_FALSE(Source::FromMemory(file).Decode().IsNull());
  CopyEdit all;
  all.all = true;
  const QByteArray edited = EditedCopy(file, Format::Bmp, all);
  EXPECT_FALSE(edited.contains("VORCAM"));
  // The size stays, so the profile's bytes are overwritten where they are and no offset in the
  // header has to move.
  EXPECT_EQ(edited.size(), file.size());
  EXPECT_EQ(Source::FromMemory(edited).Decode().Pixels(), Source::FromMemory(file).Decode().Pixels());
  CopyEdit position;
  EXPECT_EQ(EditedCopy(file, Format::Bmp, position), file);
}

}  // namespace
}  // namespace vorlanta::imaging
