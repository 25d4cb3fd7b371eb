/*
 * Checks that the encoder follows from the last extension of the file name, matched without regard
 * to ASCII case, and that the extension helpers ignore dots in folder names.
 */
#include <gtest/gtest.h>

#include "render/SelectEncoder.h"

namespace vorlanta::render {
namespace {

TEST(SelectEncoder, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"/o/a.jpg", "image/jpeg"},  {"/o/a.JPEG", "image/jpeg"},
      {"/o/a.Png", "image/png"},   {"/o/a.gif", "image/gif"},
      {"/o/a.BMP", "image/bmp"},   {"/o/a.tif", "image/tiff"},
      {"/o/a.TIFF", "image/tiff"}, {"/o/a.heic", "image/heic"},
      {"/o/a.HEIF", "image/heic"}, {"/o/a.jpe", ""},
      {"/o/a.jpg.bak", ""},        {"/o/photo", ""},
      {"/o.jpg/photo", ""},        {"/o/a.", ""},
      {"/o/a.\u212Apg", ""},  // the Kelvin sign is no ASCII letter
  };
  for (const auto& [path, mime] : cases) {
    // A null type and a type that imaging::Writes refuses both end up as the empty MIME string, so
    // an empty expectation means that no encoder may be picked.
    const imaging::PictureType* type = SelectEncoder(QString::fromUtf8(path));
    EXPECT_EQ(std::string(type && imaging::Writes(*type) ? type->mime : ""), mime) << path;
  }
}

TEST(FileExtension, CoversTheFileNameOnly) {
  using imaging::FileExtension;
  using imaging::HasExtension;
  EXPECT_EQ(FileExtension(QStringLiteral("/a.b/c.tar.gz")), QStringLiteral(".gz"));
  // The dot belongs to the folder a.b, so the file c has no extension.
  EXPECT_EQ(FileExtension(QStringLiteral("/a.b/c")), QString());
  EXPECT_TRUE(HasExtension(QStringLiteral("/x/photo.TIF"), {".tif", ".tiff"}));
  EXPECT_FALSE(HasExtension(QStringLiteral("/x/photo.jpg"), {".tif", ".tiff"}));
}

}  // namespace
}  // namespace vorlanta::render
