/*
 * Checks the stored program settings and the list of recent projects kept in Profile0 to Profile9.
 * Each test creates a ScratchHome before its PgSettings page, so the page works on files of its
 * own. AddToRecent changes the list and saves it, and a page created later in the same home reads
 * it back.
 */
#include <gtest/gtest.h>

#include "app/PgSettings.h"
#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScratchHome;

std::string Profile(const PgSettings &page, int i) {
  return page.Store().getStr("Profile" + std::to_string(i));
}

TEST(PgSettingsTest, EveryKeyReadsItsDefault) {
  ScratchHome home;
  PgSettings page;
  const _Settings &s = page.Store();
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(s.IsDeclared("Profile" + std::to_string(i)));
    EXPECT_EQ(Profile(page, i), "");
  }
  EXPECT_EQ(s.getStr("LastFile"), "");
  EXPECT_EQ(s.getInt("bXmlHeader"), 1);
  EXPECT_EQ(s.getStr("XmlHeaderText"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  EXPECT_EQ(s.getInt("TreeIcons"), 1);
  EXPECT_EQ(s.getInt("IndentNodes"), 1);
  EXPECT_EQ(s.getInt("IsConnected"), 0);
  EXPECT_EQ(s.getInt("ACW1"), 100);
  EXPECT_EQ(s.getInt("ACW2"), 35);
  EXPECT_EQ(s.getInt("ACW3"), 110);
  EXPECT_EQ(s.getInt("ACW4"), 90);
}

TEST(PgSettingsTest, ElevenProjectsKeepTheLastTenNewestFirst) {
  ScratchHome home;
  {
    // The inner scope ends this page before another is created, so the values checked below come
    // from the saved file.
    PgSettings page;
    for (int i = 1; i <= 11; ++i)
      page.AddToRecent("/p/" + std::to_string(i) + ".xmlpr");
  }
  PgSettings page; // AddToRecent saved the settings
  // Slot 0 holds project 11 and slot 9 holds project 2; project 1 has dropped off the end.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Profile(page, i), "/p/" + std::to_string(11 - i) + ".xmlpr");
}

TEST(PgSettingsTest, KnownPathLeavesTheOrderAlone) {
  ScratchHome home;
  PgSettings page;
  for (int i = 1; i <= 5; ++i)
    page.AddToRecent("/p/" + std::to_string(i));
  ASSERT_EQ(Profile(page, 3), "/p/2");
  page.AddToRecent("/p/2");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Profile(page, i), "/p/" + std::to_string(5 - i));
  // Exact comparison: another letter case is another path.
  page.AddToRecent("/P/2");
  EXPECT_EQ(Profile(page, 0), "/P/2");
  // It was in slot 3, and the new entry at the front moved it down by one.
  EXPECT_EQ(Profile(page, 4), "/p/2");
}

TEST(PgSettingsTest, AddToRecentRecordsWithTheDesktop) {
  ScratchHome home;
  PgSettings page;
  page.AddToRecent("/some/project.xmlpr");
  std::string xbel;
  ASSERT_TRUE(ReadWholeFile(home.File("data/recently-used.xbel"), &xbel));
  EXPECT_NE(xbel.find("file:///some/project.xmlpr"), std::string::npos);
}

} // namespace
} // namespace bm
