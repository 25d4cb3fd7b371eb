// The edits of byte copies read files from outside: damaged and forged ones must neither crash
// nor read or write beyond them (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include "imaging/Imaging.h"
#include "imaging/StrippedCopy.h"
#include "support/PhotoMetadata.h"
#include "support/TestProfiles.h"

namespace vorlanta::imaging {
namespace {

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
  quint32 random = 12345;
  for (const Format type : {Format::Jpeg, Format::Png, Format::Gif, Format::Tiff, Format::Webp, Format::Avif}) {
    SCOPED_TRACE(TypeOf(type)->name);
    const QByteArray file = Encode(image, EncoderMime(type), carried);
    ASSERT_FALSE(file.isEmpty());
    for (const CopyEdit* edit : {&all, &position}) {
      const QByteArray whole = EditedCopy(file, type, *edit);
      ASSERT_FALSE(whole.isNull());
      EXPECT_EQ(Source::FromMemory(whole).Size(), Source::FromMemory(file).Size());
      for (int k = 0; k < 40; ++k) EditedCopy(file.left(file.size() * k / 40), type, *edit);
      for (int k = 0; k < 200; ++k) {
        QByteArray damaged = file;
        random = random * 1103515245u + 12345u;
        const qsizetype at = qsizetype((random >> 8) % quint32(file.size()));
        damaged[at] = char(k % 3 == 0 ? 0xFF : k % 3 == 1 ? 0x00 : char(random >> 24));
        EditedCopy(damaged, type, *edit);
      }
    }
  }
}

}  // namespace
}  // namespace vorlanta::imaging
