/*
 * Exercises the value library against small scratch databases: opening, cached lists, random and
 * sequential picks, length limits, error codes and multi-column loads. The fixture builds a fresh
 * file and library for each of its tests, so cache and cursor start out new. A last test covers
 * the choice between two folders for the library file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "GenTmpl/LibraryFixture.h"
#include "GenTmpl/LibraryPath.h"
#include "GenTmpl/VLibrary.h"
#include "engine/Random.h"

namespace bm {
namespace {

using testlib::TempDir;

// Several rows serve one test each: the second Red shows that repeats are dropped, the nulls give
// a list without values, and Big holds 00000 to 39999, beyond what 15 bits can index.
const char *kFixture = R"(
create table Colors (Name text);
insert into Colors values ('Red'), ('Green'), ('Blue'), ('Red');
create table People (Name text, Country text);
insert into People values ('Anna', 'DE'), ('Bob', 'US'), ('Carla', 'US'),
  ('O''Brien', 'IE');
create table Long (Name text);
insert into Long values ('Abcdefgh'), ('Ijklmnop');
create table Empty (Name text);
insert into Empty values (null), (null);
create table Big (Name text);
with recursive n(i) as (select 0 union all select i + 1 from n where i < 39999)
  insert into Big select printf('%05d', i) from n;
)";

// Member order matters: the link maker is set before the library is built, and on destruction the
// library goes before the folder that holds its file.
class VLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    file = dir.File("lib.db");
    ASSERT_TRUE(testlib::MakeDatabase(file, kFixture));
    ASSERT_EQ(lib.Open(file), 0);
  }
  std::string Value(const char *list, const char *column,
                    const char *condition = "", int32_t max = 0,
                    int32_t sequential = 0) {
    // The marker shows up in a comparison if ListValue leaves its output untouched. The error code
    // and text stay in the fixture for the test to read.
    std::string out = "unset";
    lib.ListValue(out, list, column, condition, max, sequential, text, code);
    return out;
  }

  testlib::UseSqliteLinks links;
  TempDir dir;
  std::string file;
  VLibrary lib;
  std::string text;
  int32_t code = 0;
};

std::string lastMessage, lastTitle;
void Capture(const std::string &text, const std::string &title) {
  lastMessage = text;
  lastTitle = title;
}

TEST(VLibraryOpen, MissingOrCorruptFileFailsWithMessage) {
  testlib::UseSqliteLinks links;
  TempDir dir;
  std::string junk = dir.File("junk.db");
  // SQLite doesn't read a file's content when opening it, so junk is noticed only once a statement
  // needs the database.
  std::ofstream(junk) << std::string(4096, 'x');
  VLibrary::MessageHook old = VLibrary::SetMessageHook(Capture);
  for (const std::string &path : {dir.File("none.db"), junk}) {
    VLibrary lib;
    lastMessage.clear();
    EXPECT_EQ(lib.Open(path), 1) << path;
    EXPECT_EQ(lastMessage.rfind("Open Value Library '" + path + "' error: ", 0),
              0u)
        << lastMessage;
    // The fixed wording around the path takes 29 characters, so this asks for a reason of at least
    // two.
    EXPECT_GT(lastMessage.size(), path.size() + 30);
    EXPECT_EQ(lastTitle, "Value Library");
    // A library that failed to open gives errors, not crashes.
    std::string out, text;
    int32_t code = 0;
    lib.ListValue(out, "Colors", "Name", "", 0, 0, text, code);
    EXPECT_EQ(code, 1850);
    EXPECT_EQ(out, "");
    std::vector<std::string> values{"stale"};
    // The result 1 doesn't identify a failure by itself: a list served from the cache returns 1 as
    // well, and a fresh read returns 0.
    EXPECT_EQ(lib.LoadList("Colors", "Name", "", values), 1);
  }
  VLibrary::SetMessageHook(old);
}

TEST_F(VLibraryTest, CacheIsKeyedByListColumnAndConditionWithoutCase) {
  std::vector<std::string> out;
  EXPECT_EQ(lib.LoadList("People", "Name", "Country='US'", out), 0);
  EXPECT_EQ(out, (std::vector<std::string>{"Bob", "Carla"}));
  EXPECT_EQ(lib.LoadList("People", "Name", "Country='DE'", out), 0);
  EXPECT_EQ(out, (std::vector<std::string>{"Anna"}));
  EXPECT_EQ(lib.CacheSize(), 2u);
  // The same three texts in other letter case share the first entry.
  EXPECT_EQ(lib.LoadList("PEOPLE", "name", "COUNTRY='us'", out), 1);
  EXPECT_EQ(out, (std::vector<std::string>{"Bob", "Carla"}));
  EXPECT_EQ(lib.CacheSize(), 2u);
  // ListValue fills and uses the same cache.
  EXPECT_EQ(Value("colors", "NAME", "", 0, 1), "Red");
  EXPECT_EQ(lib.CacheSize(), 3u);
  EXPECT_EQ(lib.LoadList("Colors", "Name", "", out), 1);
  // The repeated Red is dropped and the order of first appearance is kept.
  EXPECT_EQ(out, (std::vector<std::string>{"Red", "Green", "Blue"}));
}

// One cursor belongs to the library, not to each list. After Red, Green, Blue it returns to 0, and
// the fourth pick leaves it at 1.
TEST_F(VLibraryTest, SequentialPicksShareOneCursor) {
  std::vector<std::string> seq;
  for (int i = 0; i < 4; ++i)
    seq.push_back(Value("Colors", "Name", "", 0, 1));
  EXPECT_EQ(seq, (std::vector<std::string>{"Red", "Green", "Blue", "Red"}));
  // The cursor is at 1: the next list continues from there.
  EXPECT_EQ(Value("People", "Name", "", 0, 1), "Bob");
  // Blue is the last of three colors, so the cursor returns to 0 at once and People gives Anna
  // next, not its fourth name.
  EXPECT_EQ(Value("Colors", "Name", "", 0, 1), "Blue");
  // The cursor past the end of a shorter list starts that list over.
  EXPECT_EQ(Value("People", "Name", "", 0, 1), "Anna");
  EXPECT_EQ(Value("People", "Name", "", 0, 1), "Bob");
  // LoadList starts the cursor over.
  std::vector<std::string> out;
  // Colors is already cached here, so a cached load resets the cursor too.
  lib.LoadList("Colors", "Name", "", out);
  EXPECT_EQ(Value("People", "Name", "", 0, 1), "Anna");
  EXPECT_EQ(code, 0);
}

TEST_F(VLibraryTest, MaximumLength) {
  RandomSeed(11);
  for (int i = 0; i < 50; ++i) {
    // Of the three colors only Green, with five letters, is over the limit of 4, and it must never
    // be drawn.
    std::string v = Value("Colors", "Name", "", 4);
    EXPECT_TRUE(v == "Red" || v == "Blue") << v;
  }
  EXPECT_EQ(code, 0);
  // Both values have eight letters, so nothing fits in 5 and the pick fails with its own code.
  EXPECT_EQ(Value("Long", "Name", "", 5), "");
  EXPECT_EQ(code, 1860);
  EXPECT_EQ(text, "VLibrary::ListValue could not find value with enough length.");
}

TEST_F(VLibraryTest, NullOnlyColumnGivesEmptyValuesWithoutError) {
  EXPECT_EQ(Value("Empty", "Name"), "");
  // The limit doesn't lead to error 1860 here, unlike a list whose values are all too long.
  EXPECT_EQ(Value("Empty", "Name", "", 3), "");
  EXPECT_EQ(Value("Empty", "Name", "", 0, 1), "");
  EXPECT_EQ(code, 0);
}

TEST_F(VLibraryTest, DatabaseErrorsGive1850WithTheDatabaseMessage) {
  struct Case {
    const char *list, *column, *condition, *fragment;
  };
  for (const Case &c : {Case{"Nope", "Name", "", "Nope"},
                        Case{"Colors", "Shade", "", "Shade"},
                        Case{"Colors", "Name", "Name = = 'x'", "syntax"}}) {
    code = 0;
    EXPECT_EQ(Value(c.list, c.column, c.condition), "");
    EXPECT_EQ(code, 1850) << c.list;
    EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
  }
  // Failed loads leave no entry behind, so a later call isn't answered from a bad one.
  EXPECT_EQ(lib.CacheSize(), 0u);
}

TEST_F(VLibraryTest, RandomPicksReachTheWholeOfALongList) {
  RandomSeed(3);
  std::set<std::string> seen;
  bool beyond15Bits = false;
  for (int i = 0; i < 2000; ++i) {
    std::string v = Value("Big", "Name");
    // Also guards the stoi below, which throws on an empty text.
    ASSERT_EQ(v.size(), 5u);
    seen.insert(v);
    beyond15Bits = beyond15Bits || std::stoi(v) >= 32768;
  }
  EXPECT_TRUE(beyond15Bits);
  // 2000 even draws from 40000 values give about 1951 different ones; some 18 percent of the
  // values are 32768 or more.
  EXPECT_GT(seen.size(), 1900u);
}

TEST_F(VLibraryTest, LoadColumnsGivesAlignedRowsAndIsNotCached) {
  std::vector<std::vector<std::string>> cols;
  ASSERT_EQ(lib.LoadColumns("People", {"Name", "Country"}, cols), 0);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0], (std::vector<std::string>{"Anna", "Bob", "Carla", "O'Brien"}));
  // Entries with the same index come from one row, so the second US must stay, where LoadList
  // would drop it.
  EXPECT_EQ(cols[1], (std::vector<std::string>{"DE", "US", "US", "IE"}));
  EXPECT_EQ(lib.CacheSize(), 0u);
  cols.clear();
  EXPECT_NE(lib.LoadColumns("People", {"Nope"}, cols), 0);
  lib.Close();
  EXPECT_NE(lib.LoadColumns("People", {"Name"}, cols), 0);
}

TEST(LibraryPath, ProgramFolderFirstThenShareFolder) {
  TempDir prog, share;
  std::string inShare = share.File("library.db");
  std::string inProg = prog.File("library.db");
  // With the file in neither folder, the program folder's path is still returned.
  EXPECT_EQ(FindLibraryPath(prog.path, share.path), inProg);
  std::ofstream(inShare) << "x";
  EXPECT_EQ(FindLibraryPath(prog.path, share.path), inShare);
  std::ofstream(inProg) << "x";
  EXPECT_EQ(FindLibraryPath(prog.path, share.path), inProg);
}

} // namespace
} // namespace bm
