/*
 * Tests LibData and LibGroupData, which draw values from a database, against a small file written
 * afresh for each test. SetUp creates the file and points the engine at it; Lib and Group then
 * build generators that report into that engine's error fields, and Draw gathers the distinct
 * values they give. Both generators reach the file through the static SharedLibrary, so its state
 * outlives a single generator and must be released between tests. RandomSeed comes first wherever
 * random picks are compared.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GenTmpl/LibraryFixture.h"
#include "datagen/LibData.h"
#include "datagen/LibGroupData.h"
#include "datagen/SharedLibrary.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

using testlib::TempDir;

// The overlaps matter: Bob and Carla share a country, Bob and Dara a surname, so a condition on
// either column selects a different pair. Sequential tests rely on the order of insertion. In SQL
// a doubled quote stands for one, so the stored surname is O'Brien.
const char *kFixture = R"(
create table People (Name text, Country text, Surname text);
insert into People values ('Anna', 'DE', 'Weber'), ('Bob', 'US', 'O''Brien'),
  ('Carla', 'US', 'Diaz'), ('Dara', 'IE', 'O''Brien');
create table Countries (Name text, Capital text, Code2 text);
insert into Countries values ('France', 'Paris', 'FR'),
  ('Germany', 'Berlin', 'DE'), ('Japan', 'Tokyo', 'JP'),
  ('Antarctica', null, 'AQ');
)";

class LibDataTest : public ::testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so no test goes on without its database.
  // The release comes first because a library left open would still refer to another file.
  void SetUp() override {
    SharedLibrary::Release();
    ASSERT_FALSE(dir.path.empty());
    file = dir.File("lib.db");
    ASSERT_TRUE(testlib::MakeDatabase(file, kFixture));
    engine.Initialize(EngineInit{file, 5});
  }
  // gtest calls this before the fixture's members are destroyed, so the library is released while
  // the directory with its file still exists.
  void TearDown() override { SharedLibrary::Release(); }

  // Stores value as the current value of column i; every character is
  // escaped so that the pattern reads as plain text.
  void SetColumn(int i, const std::string &value) {
    std::string escaped, out;
    for (char c : value)
      escaped.append("\\").push_back(c);
    engine.Evaluate(out, i, escaped, nullptr);
    // If the escaped form does not yield the value, the plain text is evaluated instead. The
    // assertion below then decides, whichever form was used.
    if (engine.ColumnValue(static_cast<size_t>(i)) != value)
      engine.Evaluate(out, i, value, nullptr);
    ASSERT_EQ(engine.ColumnValue(static_cast<size_t>(i)), value);
  }
  std::unique_ptr<LibData> Lib(std::vector<std::string> params) {
    return std::make_unique<LibData>(params, engine, engine.errorText,
                                     engine.errorCode);
  }
  std::unique_ptr<LibGroupData> Group(std::vector<std::string> params) {
    return std::make_unique<LibGroupData>(params, engine, engine.errorText,
                                          engine.errorCode);
  }
  // A set drops order and repeats, so this shows which values occur, not how often. With four
  // equally likely values, 60 draws miss one of them about once in eight million runs (4 *
  // 0.75^60); smaller counts would make the comparisons depend on the seed.
  std::set<std::string> Draw(ValueGenerator &g, int n = 60) {
    std::set<std::string> seen;
    for (int i = 0; i < n; ++i) {
      std::string v;
      g.NextValue(v);
      seen.insert(v);
    }
    return seen;
  }

  // Members are destroyed in reverse order: the engine goes before the directory, and this object,
  // declared first, goes last.
  testlib::UseSqliteLinks links;
  TempDir dir;
  std::string file;
  PatternEngine engine;
};

TEST_F(LibDataTest, FieldDefaultsToNameAndOtherFieldsAreRead) {
  RandomSeed(1);
  using Set = std::set<std::string>;
  // The temporary generator lives until the end of the full expression, so it outlasts all 60
  // draws. A missing field name and an empty one both select Name.
  EXPECT_EQ(Draw(*Lib({"People"})), (Set{"Anna", "Bob", "Carla", "Dara"}));
  EXPECT_EQ(Draw(*Lib({"People", ""})), (Set{"Anna", "Bob", "Carla", "Dara"}));
  EXPECT_EQ(Draw(*Lib({"People", "Country"})), (Set{"DE", "US", "IE"}));
  // Nulls are no values: Antarctica's capital never shows as "".
  EXPECT_EQ(Draw(*Lib({"Countries", "Capital"})),
            (Set{"Paris", "Berlin", "Tokyo"}));
  EXPECT_EQ(engine.errorCode, 0);
}

TEST_F(LibDataTest, LengthLimitAndSequentialMode) {
  RandomSeed(2);
  // Ten tries may all miss the one short value: then "" and 1860.
  std::set<std::string> shortOnes = Draw(*Lib({"People", "Name", "3"}), 200);
  // Only Bob fits a limit of 3; Anna and Dara have four letters, Carla five. With even picks, ten
  // tries all miss Bob with a chance of 0.75^10, about 6 percent, which is why "" has to be
  // removed before the exact comparison.
  EXPECT_TRUE(shortOnes.count("Bob"));
  shortOnes.erase("");
  EXPECT_EQ(shortOnes, (std::set<std::string>{"Bob"}));
  std::string v = "x";
  // Every name is longer than 2, so this draw must fail. Starting v at "x" shows that failure
  // clears the output.
  Lib({"People", "Name", "2"})->NextValue(v);
  EXPECT_EQ(v, "");
  EXPECT_EQ(engine.errorCode, 1860);

  // A limit of "0" lets every length through, and the fourth parameter "1" selects reading in
  // order. Five draws from four records show the return to Anna.
  auto seq = Lib({"People", "Name", "0", "1"});
  std::vector<std::string> got(5);
  for (std::string &s : got)
    seq->NextValue(s);
  EXPECT_EQ(got, (std::vector<std::string>{"Anna", "Bob", "Carla", "Dara", "Anna"}));
}

TEST_F(LibDataTest, ParameterAndOpenErrors) {
  std::string v = "x";
  Lib({})->NextValue(v);
  EXPECT_EQ(engine.errorCode, 1800);
  EXPECT_EQ(engine.errorText, "LibData: the function expects at least one parameter.");
  EXPECT_EQ(v, "");

  Group({"1", "Countries"})->NextValue(v);
  EXPECT_EQ(engine.errorCode, 1900);
  EXPECT_EQ(engine.errorText, "LibGroupData: the function expects at least 3 parameters.");

  // An unknown list or field gives "" quietly for the group form.
  engine.ClearError();
  // The code left by the previous case has been cleared, so the zero checked below belongs to this
  // generator alone.
  auto unknown = Group({"1", "Countries", "Nope"});
  unknown->NextValue(v);
  EXPECT_EQ(v, "");
  EXPECT_EQ(engine.errorCode, 0);

  PatternEngine other;
  std::string missing = dir.File("missing.db");
  other.Initialize(EngineInit{missing, 5});
  // The library may still be open on the fixture's file. Releasing it forces the next generator to
  // open the missing path.
  SharedLibrary::Release();
  auto lib = std::make_unique<LibData>(std::vector<std::string>{"People"}, other,
                                       other.errorText, other.errorCode);
  // The constructor already reports the failure. After the error is cleared, NextValue must report
  // it again, so a generator that could not open its library does not fall silent.
  EXPECT_EQ(other.errorCode, 1801);
  EXPECT_EQ(other.errorText, "LibData: could not open library at '" + missing + "'.");
  other.ClearError();
  lib->NextValue(v);
  EXPECT_EQ(v, "");
  EXPECT_EQ(other.errorCode, 1801);
  // The same failure has its own code and prefix in the group form: 1901 instead of 1801.
  LibGroupData group({"1", "Countries", "Name"}, other, other.errorText,
                     other.errorCode);
  EXPECT_EQ(other.errorCode, 1901);
  EXPECT_EQ(other.errorText,
            "LibGroupData: could not open library at '" + missing + "'.");
}

TEST_F(LibDataTest, ConditionReferencesAColumnValue) {
  // Column indexes follow the order of adding: 0 is the country and 1 the surname, as SetColumn
  // uses them.
  engine.AddColumn("Customer/Country");
  engine.AddColumn("Customer/Surname");
  SetColumn(0, "US");
  SetColumn(1, "O'Brien");

  struct Case {
    const char *condition, *expected;
  };
  // The reference includes the outer quotes: the whole of '@'Customer/Country'' gives way to the
  // quoted value 'US'. Condition() returns the text after replacement, so these cases need no
  // draw.
  const Case cases[] = {
      {"Country='@'Customer/Country''", "Country='US'"},
      // A quote in the value is doubled: the literal stays one literal.
      {"Surname='@'Customer/Surname''", "Surname='O''Brien'"},
      // Only the first of two references is replaced.
      {"Country='@'Customer/Country'' or Surname='@'Customer/Surname''",
       "Country='US' or Surname='@'Customer/Surname''"},
      // No such column, or no closing quote: the condition as written.
      {"Country='@'X/Y''", "Country='@'X/Y''"},
      {"Country='@'Customer/Country", "Country='@'Customer/Country"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Lib({"People", "Name", "0", "0", c.condition})->Condition(),
              c.expected)
        << c.condition;

  RandomSeed(4);
  // The same conditions now reach the database. The doubled quote is read back as one, so the
  // surname condition finds both O'Brien records.
  EXPECT_EQ(Draw(*Lib({"People", "Name", "0", "0", cases[0].condition})),
            (std::set<std::string>{"Bob", "Carla"}));
  EXPECT_EQ(Draw(*Lib({"People", "Name", "0", "0", cases[1].condition})),
            (std::set<std::string>{"Bob", "Dara"}));
  EXPECT_EQ(engine.errorCode, 0);
  // The value is read afresh on every call.
  auto lib = Lib({"People", "Name", "0", "0", cases[0].condition});
  // The generator was built while the column held US, yet it must now select the one DE record.
  SetColumn(0, "DE");
  EXPECT_EQ(Draw(*lib), (std::set<std::string>{"Anna"}));
  // A condition that is bad SQL reports the database's message.
  std::string v;
  // The comparison lacks its right side. The wording of the message belongs to the database, so
  // only its presence is checked.
  Lib({"People", "Name", "0", "0", "Country=="})->NextValue(v);
  EXPECT_EQ(engine.errorCode, 1850);
  EXPECT_FALSE(engine.errorText.empty());
}

TEST_F(LibDataTest, GroupFieldsComeFromTheSameRecord) {
  RandomSeed(9);
  // The first parameter becomes groupId, the second names the table, and the rest are the fields,
  // numbered from 1.
  auto g = Group({"7", "Countries", "Name", "Capital", "Code2"});
  EXPECT_EQ(g->groupId, 7);
  // Each name has its own capital and code, so fields mixed from two records would show.
  // Antarctica's null capital reads as "" here, whereas LibData leaves nulls out of its draws.
  const std::map<std::string, std::pair<std::string, std::string>> rows = {
      {"France", {"Paris", "FR"}},
      {"Germany", {"Berlin", "DE"}},
      {"Japan", {"Tokyo", "JP"}},
      {"Antarctica", {"", "AQ"}}};
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    std::string name, first, capital, code, beyond = "x", zero = "x";
    // NextValue picks the record and must come first; the GetGroupValue calls then read fields of
    // that pick. Field 1 repeats the value just returned, while 4 and 0 lie outside the three
    // fields and must clear their outputs.
    g->NextValue(name);
    g->GetGroupValue(first, 1);
    g->GetGroupValue(capital, 2);
    g->GetGroupValue(code, 3);
    g->GetGroupValue(beyond, 4);
    g->GetGroupValue(zero, 0);
    ASSERT_TRUE(rows.count(name)) << name;
    EXPECT_EQ(first, name);
    EXPECT_EQ(capital, rows.at(name).first);
    EXPECT_EQ(code, rows.at(name).second);
    EXPECT_EQ(beyond, "");
    EXPECT_EQ(zero, "");
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(LibDataTest, LibraryIsReopenedAfterAGroupGeneratorIsDestroyed) {
  auto lib = Lib({"People", "Name", "0", "1"});
  std::string v;
  lib->NextValue(v);
  EXPECT_EQ(v, "Anna");
  {
    // Destroying this group generator closes the library even though lib is still in use, so lib
    // has to open it again by itself.
    auto g = Group({"1", "Countries", "Name"});
    EXPECT_TRUE(SharedLibrary::IsOpen());
  }
  EXPECT_FALSE(SharedLibrary::IsOpen());
  // A new library object: its cache and cursor start afresh.
  lib->NextValue(v);
  // Had the old cursor survived, the second value in order would be Bob.
  EXPECT_EQ(v, "Anna");
  EXPECT_TRUE(SharedLibrary::IsOpen());
  EXPECT_EQ(engine.errorCode, 0);
}

} // namespace
} // namespace bm
