#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/PhraseSource.h"
#include "engine/Random.h"
#include "engine/TextFunctions.h"

namespace bm {
namespace {

using Params = std::vector<std::string>;

class TextFunctionsTest : public ::testing::Test {
protected:
  PatternEngine engine;
  void SetUp() override {
    engine.Initialize(EngineInit{"", 1});
    RandomSeed(42);
  }
  // Runs a built-in by name, as a call with these parameters.
  std::string Call(const char *name, const Params &params) {
    const FunctionEntry *entry = FindFunction(name);
    EXPECT_TRUE(entry && entry->builtin) << name;
    engine.ClearError();
    std::string out = "junk";
    if (entry && entry->builtin)
      entry->builtin(CallArgs{engine, name, params, "", nullptr}, out);
    return out;
  }
};

TEST_F(TextFunctionsTest, RStringLengthsAndCharacterMix) {
  struct Case {
    Params params;
    size_t minLength, maxLength;
    const char *allowed;
  } cases[] = {
      {{"3", "3"},
       3,
       3,
       " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
      {{"2", "10", "100", "0", "0"}, 2, 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {{"4", "4", "0", "0", "100"}, 4, 4, ".,?!"},
      {{"-3", "-9", "0", "100"}, 0, 0, ""},
      {{"5", "2", "0", "0"}, 5, 5, "abcdefghijklmnopqrstuvwxyz"},
      // Shares far beyond 100 must not overflow their sums.
      {{"3", "8", "1099999999999999999999", "10", "10"},
       3,
       8,
       " .,?!ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {{"2", "2", "-9223372036854775807", "9223372036854775807",
        "9223372036854775807"},
       2,
       2,
       ".,?!"},
  };
  for (const Case &c : cases) {
    for (int k = 0; k < 200; ++k) {
      std::string v = Call("rstring", c.params);
      ASSERT_GE(v.size(), c.minLength);
      ASSERT_LE(v.size(), c.maxLength);
      ASSERT_EQ(v.find_first_not_of(c.allowed), std::string::npos) << v;
    }
  }
  EXPECT_EQ(Call("RString", {"5"}), "");
}

TEST_F(TextFunctionsTest, CaseAndLength) {
  EXPECT_EQ(Call("upper", {"xyz-1"}), "XYZ-1");
  EXPECT_EQ(Call("lower", {"QWERTY"}), "qwerty");
  EXPECT_EQ(Call("upper", {}), "");
  EXPECT_EQ(Call("lower", {}), "");
  EXPECT_EQ(Call("truncate", {"bcdefg", "3"}), "bcd");
  EXPECT_EQ(Call("truncate", {"bc", "10"}), "bc");
  EXPECT_EQ(engine.errorCode, 0);
  struct Case {
    Params params;
    int32_t code;
    const char *text;
  } errors[] = {
      {{"x", "0"}, 107, "Truncate: string size must be positive integer value."},
      {{"x", "-2"}, 107, "Truncate: string size must be positive integer value."},
      {{"x"}, 106, "Truncate: parameter list must contain 2 items."},
      {{"x", "1", "2"}, 106, "Truncate: parameter list must contain 2 items."},
  };
  for (const Case &c : errors) {
    EXPECT_EQ(Call("truncate", c.params), "");
    EXPECT_EQ(engine.errorCode, c.code);
    EXPECT_EQ(engine.errorText, c.text);
  }
}

TEST_F(TextFunctionsTest, FormatChoosesTheArgumentTypeByItsConversion) {
  struct Case {
    Params params;
    const char *expected;
  } cases[] = {
      {{"123", "%05d"}, "00123"},
      {{"3.14159", "%.2f"}, "3.14"},
      {{"xyz", "[%s]"}, "[xyz]"},
      {{"xyz", "plain"}, "plain"},
      {{"255", "%x"}, "ff"},
      {{"12", "%d and %d"}, "12 and %d"},
      {{"7", "%s%s%n"}, "7%s%n"},
      {{"x"}, ""},
      {{"x", "%s", "y"}, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("format", c.params), c.expected) << c.params.back();
}

TEST_F(TextFunctionsTest, QuoteByTypeNameOrCode) {
  struct Case {
    Params params;
    const char *expected;
  } cases[] = {
      {{"xyz"}, "'xyz'"},
      {{"123", "integer"}, "123"},
      {{"123", "INTEGER"}, "123"},
      {{"123", "4"}, "123"},
      {{"123", "-6"}, "123"},
      {{"123", "93"}, "123"},
      {{"123", "12"}, "'123'"},
      {{"xyz", "varchar"}, "'xyz'"},
      {{"xyz", "varchar", "\""}, "\"xyz\""},
      {{"xyz", "", "\""}, "\"xyz\""},
      {{"x'y"}, "'x'y'"},
      {{}, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("quote", c.params), c.expected);
}

TEST_F(TextFunctionsTest, VariablesReplaceColumnReferences) {
  engine.AddColumn("total");
  engine.AddColumn("name");
  std::string out;
  engine.Evaluate(out, 0, "17", nullptr);
  engine.Evaluate(out, 1, "Bob", nullptr);
  struct Case {
    Params params;
    const char *expected;
  } cases[] = {
      {{"Total @1 for @'name'"}, "Total 17 for Bob"},
      {{"@'nobody' stays"}, "@'nobody' stays"},
      {{"@9 and @0 vanish"}, " and  vanish"},
      {{"@x1y, #tag; end@"}, ", ; end@"},
      {{"a", "b"}, "a,b"},
      {{"# and ANX"}, "# and ANX"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("variables", c.params), c.expected) << c.params[0];
  EXPECT_EQ(Call("vars", {}), "");
  EXPECT_EQ(engine.errorCode, 108);
  EXPECT_EQ(engine.errorText, "Variables: parameter list must contain 1 item.");
}

class GroupedGenerator final : public ValueGenerator {
public:
  GroupedGenerator() { groupId = 7; }
  void NextValue(std::string &out) override { out = "v"; }
  void GetGroupValue(std::string &out, int32_t index) override {
    out = "field" + std::to_string(index);
  }
};

std::unique_ptr<ValueGenerator> MakeGrouped(const GeneratorArgs &) {
  return std::make_unique<GroupedGenerator>();
}

TEST_F(TextFunctionsTest, GroupFindsTheFirstGeneratorOfItsGroup) {
  EXPECT_EQ(Call("group", {"7", "2"}), "");
  EXPECT_EQ(engine.errorCode, 101);
  EXPECT_EQ(engine.errorText, "Group: specified group 7 not found.");
  FunctionEntry entry{"grouped", nullptr, MakeGrouped};
  std::string out;
  engine.CallGenerator(entry, {}, "", out);
  EXPECT_EQ(Call("group", {"7", "2"}), "field2");
  EXPECT_EQ(engine.errorCode, 0);
  EXPECT_EQ(Call("group", {"7"}), "");
  EXPECT_EQ(engine.errorCode, 102);
  EXPECT_EQ(engine.errorText, "Group: parameter list must contain 2 items.");
}

TEST_F(TextFunctionsTest, CallAlwaysReportsAndYieldsNothing) {
  EXPECT_EQ(Call("call", {"x"}), "");
  EXPECT_EQ(engine.errorCode, 601);
  EXPECT_EQ(engine.errorText,
            "Call: named generators do not passed to pattern engine.");
  EXPECT_EQ(Call("call", {}), "");
  EXPECT_EQ(engine.errorCode, 600);
  EXPECT_EQ(engine.errorText, "Function $Call expects one paremeter.");
}

TEST_F(TextFunctionsTest, GuidsAreRandomVersionFour) {
  std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                  "[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int k = 0; k < 1000; ++k) {
    std::string v = Call("guid", {});
    ASSERT_TRUE(std::regex_match(v, form)) << v;
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 1000u);
  RandomSeed(3);
  std::string a = Call("guid", {});
  RandomSeed(3);
  EXPECT_EQ(Call("guid", {}), a);
}

// Checks a ring "x y, x y, ..." is closed and has five corners.
void ExpectClosedRing(const std::string &ring) {
  size_t first = ring.find(',');
  size_t last = ring.rfind(", ");
  ASSERT_NE(first, std::string::npos);
  std::string head = ring.substr(0, first);
  std::string tail = ring.substr(last + 2);
  EXPECT_EQ(head, tail) << ring;
}

TEST_F(TextFunctionsTest, GeometryWritesWellKnownText) {
  const std::string pt = "\\d{1,2} \\d{1,2}";
  const std::string ring = pt + ", " + pt + ", " + pt + ", " + pt + ", " + pt;
  std::regex single("POINT\\(" + pt + "\\)|LINESTRING\\(" + pt + ", " + pt +
                    "\\)|POLYGON\\(\\((" + ring + ")\\)\\)");
  std::regex multi("MULTIPOINT\\(\\(" + pt + "\\), \\(" + pt +
                   "\\)\\)|MULTILINESTRING\\(\\(" + pt + ", " + pt + "\\), \\(" +
                   pt + ", " + pt + "\\)\\)|MULTIPOLYGON\\(\\(\\((" + ring +
                   ")\\)\\), \\(\\((" + ring + ")\\)\\)\\)");
  std::set<std::string> kinds;
  for (int k = 0; k < 300; ++k) {
    std::string one = Call("geometry", {});
    std::smatch m;
    ASSERT_TRUE(std::regex_match(one, m, single)) << one;
    if (m[1].matched)
      ExpectClosedRing(m[1]);
    kinds.insert(one.substr(0, 5));
    std::string two = Call("geometry", {"2"});
    ASSERT_TRUE(std::regex_match(two, m, multi)) << two;
    if (m[1].matched) {
      ExpectClosedRing(m[1]);
      ExpectClosedRing(m[2]);
    }
  }
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_EQ(Call("geometry", {"1", "2"}), "");
  EXPECT_EQ(engine.errorCode, 400);
  EXPECT_EQ(engine.errorText,
            "Function $Geometry expects not more than one parameter.");
  EXPECT_EQ(Call("geometry", {"0"}), "");
  EXPECT_EQ(engine.errorCode, 401);
  EXPECT_EQ(engine.errorText,
            "Geometry: parameter '0' is incorrect, expects positive integer.");
}

TEST_F(TextFunctionsTest, GeographyKeepsLatitudeInRange) {
  const std::string pt = "(-?\\d{1,3}\\.\\d{3}) (-?\\d{1,2}\\.\\d{3})";
  std::regex point(pt);
  std::regex shape("POINT\\(" + pt + "\\)|LINESTRING\\(" + pt + "," + pt +
                   "\\)|POLYGON\\(\\(((" + pt + ",){4}" + pt + ")\\)\\)");
  for (int k = 0; k < 2000; ++k) {
    std::string v = Call("geography", {});
    std::smatch m;
    ASSERT_TRUE(std::regex_match(v, m, shape)) << v;
    for (auto it = std::sregex_iterator(v.begin(), v.end(), point);
         it != std::sregex_iterator(); ++it) {
      double lon = std::stod((*it)[1]), lat = std::stod((*it)[2]);
      ASSERT_LE(std::abs(lon), 179.998) << v;
      ASSERT_LE(std::abs(lat), 89.999) << v;
    }
    if (v.starts_with("POLYGON")) {
      std::string ring = v.substr(9, v.size() - 11);
      EXPECT_EQ(ring.substr(0, ring.find(',')),
                ring.substr(ring.rfind(',') + 1));
    }
  }
  EXPECT_EQ(Call("geography", {"1"}), "");
  EXPECT_EQ(engine.errorCode, 500);
  EXPECT_EQ(engine.errorText, "Function $Geography has no parameters.");
}

class PhraseFileTest : public TextFunctionsTest {
protected:
  std::string dir;
  void SetUp() override {
    TextFunctionsTest::SetUp();
    char tmpl[] = "/tmp/bm-phrases-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string Write(const char *name, const std::string &content) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

TEST_F(PhraseFileTest, TextJoinsWholePhrasesWithinTheLength) {
  std::string path = Write("p.txt", "alpha\t \r\nbeta  \ngamma delta\n");
  std::set<std::string> words{"alpha", "beta", "gamma", "delta"};
  for (int k = 0; k < 200; ++k) {
    PatternEngine fresh;
    fresh.Initialize(EngineInit{"", 1});
    std::string v;
    FnText(CallArgs{fresh, "text", {"30", path}, "", nullptr}, v);
    ASSERT_LE(v.size(), 30u);
    ASSERT_FALSE(v.empty());
    // Only whole phrases, joined by single blanks.
    std::string rest = v;
    while (!rest.empty()) {
      bool matched = false;
      for (const char *phrase : {"alpha", "beta", "gamma delta"}) {
        std::string p = phrase;
        if (rest.starts_with(p) &&
            (rest.size() == p.size() || rest[p.size()] == ' ')) {
          rest.erase(0, std::min(rest.size(), p.size() + 1));
          matched = true;
          break;
        }
      }
      ASSERT_TRUE(matched) << v;
    }
  }
}

TEST_F(PhraseFileTest, TextEdgeCases) {
  std::string v;
  // Every phrase longer than the limit allows: "" after the misses.
  std::string longOnes = Write("long.txt", "abcdefghij\nklmnopqrstu\n");
  FnText(CallArgs{engine, "text", {"10", longOnes}, "", nullptr}, v);
  EXPECT_EQ(v, "");
  // The list is kept: a later call with another language uses it.
  FnText(CallArgs{engine, "text", {"11", "FR"}, "", nullptr}, v);
  EXPECT_EQ(v, "abcdefghij");
  // Empty lines are phrases and never stall the text.
  PatternEngine other;
  other.Initialize(EngineInit{"", 1});
  std::string blanks = Write("blank.txt", "\n\n\n");
  FnText(CallArgs{other, "text", {"5", blanks}, "", nullptr}, v);
  EXPECT_EQ(v, "");
  // No file and no library: "".
  PatternEngine none;
  none.Initialize(EngineInit{"", 1});
  FnText(CallArgs{none, "text", {"10", dir + "/missing.txt"}, "", nullptr}, v);
  EXPECT_EQ(v, "");
}

} // namespace
} // namespace bm

namespace bm {
namespace {

// Whole expressions through the engine, so that parameters are split and
// evaluated as the pattern language does.
TEST(TextFunctionsPatternTest, ExpressionsThroughTheEngine) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 1});
  RandomSeed(11);
  struct Case {
    const char *pattern;
    const char *shape; // std::regex of every value
  } cases[] = {
      // The second evaluation turns an X among the capitals into a digit.
      {"$Pattern(<NN|AA>)", "[0-9]{2}|[A-Z0-9]{2}"},
      {"$Pattern(<\\N\\N|\\A\\A>)", "[0-9]{2}|[A-Z]{2}"},
      {"$Format(NNN,%05d)", "00[0-9]{3}"},
      {"$Format(NNN,%.2f)", "[0-9]{1,3}\\.00"},
      {"$Quote(abc)", "'[a-z]bc'"},
      {"$Quote(NNN,integer)", "[0-9]{3}"},
      {"$Upper(aaa)", "[A-Z]{3}"},
      {"$Truncate(NNNNNNNNNN,3)", "[0-9]{3}"},
      {"$Regexp([A-Z]{2}\\d{4})", "[A-Z]{2}[0-9]{4}"},
      {"$Regexp(a{2,3})", "aa"},
      {"$ByExample(ID-7, ID-12)", "ID-[0-9]{1,2}"},
      {"$Unique(NNNNNN)", "[0-9]{6}"},
      {"$IfR(100,x,y)", "x"},
  };
  for (const Case &c : cases) {
    std::regex shape(c.shape);
    for (int k = 0; k < 50; ++k) {
      engine.StartInitPass();
      std::string out;
      engine.Evaluate(out, -1, c.pattern, nullptr);
      ASSERT_TRUE(std::regex_match(out, shape)) << c.pattern << " -> " << out;
      ASSERT_EQ(engine.errorCode, 0) << c.pattern << ": " << engine.errorText;
    }
    engine.Clear();
  }
}

TEST(TextFunctionsPatternTest, PatternOfAValueThatContainsItselfEnds) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 1});
  engine.AddColumn("loop");
  std::string out;
  // The column holds a pattern that evaluates the column again.
  engine.Evaluate(out, 0, "\\$P\\attern\\(\\@1\\)", nullptr);
  ASSERT_EQ(out, "$Pattern(@1)");
  engine.Evaluate(out, -1, "$Pattern(@1)", nullptr);
  EXPECT_EQ(out, "");
}

} // namespace
} // namespace bm
