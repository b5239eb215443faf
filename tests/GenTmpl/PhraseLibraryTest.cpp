/*
 * Loads phrases from a four-row scratch library and checks how the language becomes an SQL
 * condition. The same library pointer serves the successful loads in turn, and a separate empty
 * one is used for the failing load.
 */
#include <gtest/gtest.h>

#include "GenTmpl/LibraryFixture.h"
#include "GenTmpl/PhraseLibrary.h"
#include "GenTmpl/VLibrary.h"

namespace bm {
namespace {

TEST(PhraseLibrary, PhrasesOfOneLanguageWithTheLanguageQuoted) {
  testlib::UseSqliteLinks links;
  testlib::TempDir dir;
  std::string file = dir.File("lib.db");
  ASSERT_TRUE(testlib::MakeDatabase(file, R"(
    create table Phrases (Phrase text, Language text);
    insert into Phrases values ('Hello there.', 'EN'), ('Good day.', 'EN'),
      ('Guten Tag.', 'DE'), ('Odd one.', 'X''Y');)"));

  EXPECT_EQ(PhraseCondition("EN"), "Language='EN'");
  EXPECT_EQ(PhraseCondition("X'Y"), "Language='X''Y'");
  EXPECT_EQ(PhraseCondition(""), "");

  std::unique_ptr<VLibrary> library;
  std::vector<std::string> phrases;
  ASSERT_TRUE(LoadLibraryPhrases(library, file, "EN", phrases));
  ASSERT_TRUE(library);
  EXPECT_EQ(phrases, (std::vector<std::string>{"Hello there.", "Good day."}));
  // A quote in the language selects, rather than breaking the statement.
  ASSERT_TRUE(LoadLibraryPhrases(library, file, "X'Y", phrases));
  EXPECT_EQ(phrases, (std::vector<std::string>{"Odd one."}));
  // The empty language gives an empty condition, so all four rows come back.
  ASSERT_TRUE(LoadLibraryPhrases(library, file, "", phrases));
  EXPECT_EQ(phrases.size(), 4u);
  // A language without phrases is still a success, with the previous result cleared.
  ASSERT_TRUE(LoadLibraryPhrases(library, file, "FR", phrases));
  EXPECT_TRUE(phrases.empty());

  std::unique_ptr<VLibrary> none;
  phrases = {"stale"};
  // The silent hook takes the open error's message; the old hook is put back before the checks.
  VLibrary::MessageHook old =
      VLibrary::SetMessageHook([](const std::string &, const std::string &) {});
  EXPECT_FALSE(LoadLibraryPhrases(none, dir.File("missing.db"), "EN", phrases));
  VLibrary::SetMessageHook(old);
  EXPECT_FALSE(none);
  EXPECT_TRUE(phrases.empty());
}

} // namespace
} // namespace bm
