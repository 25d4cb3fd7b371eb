#include <gtest/gtest.h>

#include "jobs/TypeFilter.h"

using vorlanta::jobs::AdmitToList;
using vorlanta::jobs::TypeFilter;

namespace {

TypeFilter Only(int index) {
  TypeFilter f;
  f.ticked.fill(false);
  if (index >= 0) f.ticked[index] = true;
  return f;
}

struct Case {
  const char* path;
  int type;  // the one ticked type, -1 for none
  bool admitted;
};

TEST(TypeFilter, AdmissionOfFileNames) {
  const Case cases[] = {
      {"/p/a.jpe", 0, true},
      {"/p/scanjpeg", 0, true},
      {"/p/a.jfif", 0, false},
      {"/p/a.jpg.bak", 0, false},
      {"/p/a.tif", 4, true},
      {"/p/a.TIFF", 4, true},
      {"/p/a.tiff", 4, true},
      {"/p/a.png", 0, false},
      {"/p/a.png", 1, true},
      {"/p/a.jpg", -1, false},
      {"/p/照片.JPG", 0, true},
      {"PNG", 1, true},
      // The later types also want their extension: the caption test alone would let in a video
      // (".AVI" occurs in "*.AVIF") or a name merely ending in "WEBP".
      {"/p/a.webp", 5, true},
      {"/p/a.WebP", 5, true},
      {"/p/a.web", 5, false},
      {"/p/webp", 5, false},
      {"/p/a.avif", 6, true},
      {"/p/a.avi", 6, false},
      {"/p/a.heic", 7, true},
      {"/p/a.HEIF", 7, true},
      {"/p/a.heic", 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdmitToList(QString::fromUtf8(c.path), QString(), false, Only(c.type), false), c.admitted)
        << c.path << " type " << c.type;
  }
}

TEST(TypeFilter, FoldersNeedTheSubfolderTickAndNoArchiveName) {
  const TypeFilter none = Only(-1);
  EXPECT_TRUE(AdmitToList("/p/trip", "trip", true, none, true));
  EXPECT_FALSE(AdmitToList("/p/trip", "trip", true, none, false));
  EXPECT_FALSE(AdmitToList("/p/photos.zip", "photos.zip", true, none, true));
  EXPECT_FALSE(AdmitToList("/p/x.CAB", "x.CAB", true, none, true));
}

}  // namespace
