#include <gtest/gtest.h>

#include "jobs/OutputNaming.h"
#include "jobs/TextRules.h"

namespace vorlanta::jobs {
namespace {

TEST(ApplyNameAffix, Table) {
  struct Case {
    const char* path;
    const char* affix;
    AffixPosition position;
    const char* expected;  // nullptr: the name would leave its folder or be hidden
  };
  const AffixPosition S = AffixPosition::Suffix;
  const AffixPosition P = AffixPosition::Prefix;
  const Case cases[] = {
      {"/out/photo.final.jpg", "_s", S, "/out/photo.final_s.jpg"},
      {"/out/photo.final.jpg", "_s", P, "/out/_sphoto.final.jpg"},
      {"/out/photo.jpg", "  _s\t", S, "/out/photo_s.jpg"},  // trimmed at both ends
      {"/out/photo.jpg", "a b", S, "/out/photoa b.jpg"},    // inner spaces stay
      {"/out/photo.jpg", "   ", S, "/out/photo.jpg"},       // spaces only count as empty
      {"/out/photo.jpg", "", P, "/out/photo.jpg"},
      {"/my.pics/photo", "_s", S, "/my.pics/photo_s"},  // no dot in the name: at its end
      {"/pics/photo", "_s", S, "/pics/photo_s"},
      {"photo.png", "t_", P, "t_photo.png"},  // no folder at all
      {"/out/缩略图.jpg", "_小", S, "/out/缩略图_小.jpg"},
      {"/out/photo.jpg", "../x", P, nullptr},
      {"/out/photo.jpg", "a/b", S, nullptr},
      // A prefix never hides the output (a leading "."); a hidden source keeps its own kind.
      {"/out/photo.jpg", ".", P, nullptr},
      {"/out/photo.jpg", " ..x", P, nullptr},
      {"/out/photo.jpg", ".", S, "/out/photo..jpg"},
      {"/out/.photo.jpg", "_s", P, "/out/_s.photo.jpg"},
      {"/out/.photo.jpg", ".", P, "/out/..photo.jpg"},
      {"/out/.photo.jpg", "_s", S, "/out/.photo_s.jpg"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> result =
        ApplyNameAffix(QString::fromUtf8(c.path), QString::fromUtf8(c.affix), c.position);
    if (c.expected == nullptr) {
      EXPECT_FALSE(result.has_value()) << c.path << " + " << c.affix;
    } else {
      ASSERT_TRUE(result.has_value()) << c.path << " + " << c.affix;
      EXPECT_EQ(result->toStdString(), c.expected) << c.path << " + " << c.affix;
    }
  }
}

TEST(TextRules, WholeNumberAndTrim) {
  EXPECT_EQ(TrimText(QStringLiteral(" \t\x01x y\r\n")), QStringLiteral("x y"));
  EXPECT_EQ(WholeNumber(QStringLiteral("040")), 40);
  EXPECT_EQ(WholeNumber(QStringLiteral(" 7 ")), 7);
  EXPECT_EQ(WholeNumber(QStringLiteral("-3")), -3);
  for (const char* bad : {"", "  ", "4a", "1.5", "-", "99999999999", "\xd9\xa3"}) {
    EXPECT_FALSE(WholeNumber(QString::fromUtf8(bad)).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vorlanta::jobs
