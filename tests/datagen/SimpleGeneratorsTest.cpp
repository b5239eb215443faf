/*
 * Tests the generators for sequences, lists, pools, unique values and conditions, together with
 * the DigestSet checksum set. Rejected parameters go through FindFunction and CallGenerator, as a
 * call from the engine would; most other tests construct the generator directly, with local
 * variables receiving its error text and code. Choices that depend on a random number are also
 * checked through static functions with fixed draws. Tests that need real patterns first ask
 * ScannerEvaluates and skip themselves if patterns are merely copied.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "datagen/DigestSet.h"
#include "datagen/IfData.h"
#include "datagen/IfRData.h"
#include "datagen/ListData.h"
#include "datagen/ListPatternData.h"
#include "datagen/SeqData.h"
#include "datagen/UniqueData.h"
#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

using Params = std::vector<std::string>;

// A fixed seed makes each test repeat the same draws, and each test gets its own engine.
struct Fixture : ::testing::Test {
  PatternEngine engine;
  void SetUp() override {
    RandomSeed(1234);
    engine.Initialize(EngineInit{"", 1});
  }
  std::string Next(ValueGenerator &g) {
    // Starting from "junk" shows that a generator overwrites the output, also when its value is
    // empty.
    std::string out = "junk";
    g.NextValue(out);
    return out;
  }
};

using SimpleGeneratorsTest = Fixture;

TEST(DigestSetTest, Crc32MatchesStandardCheckValue) {
  // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
  EXPECT_EQ(DigestSet::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(DigestSet::Crc32(""), 0u);
  DigestSet set;
  EXPECT_TRUE(set.Insert("abc"));
  EXPECT_FALSE(set.Insert("abc"));
  EXPECT_TRUE(set.Insert("abd"));
  // The empty text has checksum 0 and still counts as an entry, so 0 cannot serve as a mark for
  // "nothing stored". Of the four inserts one is a repeat, which leaves a size of 3.
  EXPECT_TRUE(set.Insert(""));
  EXPECT_EQ(set.Size(), 3u);
}

TEST_F(SimpleGeneratorsTest, RejectedParameterListsGiveCodeTextAndEmptyValue) {
  struct Case {
    const char *name;
    Params params;
    // Codes and texts do not follow the function name throughout: "ifr" with too few parameters
    // reports 2000 with IfData's text, the same as "if", and only its range error 2001 names
    // IfRData.
    int32_t code;
    const char *text;
  } cases[] = {
      {"seq", {"x"}, 2300, "SeqData: the function expects 2 parameters."},
      {"list", {"1"}, 2200,
       "ListData: the function expects at least 2 parameters."},
      {"listpattern", {"3"}, 2800,
       "ListPatternData: the function expects 2 parameters."},
      {"listpattern", {"3", "x", "y"}, 2800,
       "ListPatternData: the function expects 2 parameters."},
      {"listpattern", {"0", "x"}, 2801,
       "ListPatternData: expects positive integer as 1st parameter."},
      {"listpattern", {"-4", "x"}, 2801,
       "ListPatternData: expects positive integer as 1st parameter."},
      {"ifr", {"50", "x"}, 2000, "IfData: the function expects 3 parameters."},
      {"ifr", {"101", "x", "y"}, 2001,
       "IfRData: the first parameter must be between 0 and 100."},
      {"ifr", {"-1", "x", "y"}, 2001,
       "IfRData: the first parameter must be between 0 and 100."},
      {"if", {"1", "x"}, 2000, "IfData: the function expects 3 parameters."},
      {"unique", {}, 2100,
       "UniqueData: the function expects single parameter."},
      {"uniq", {"x", "y"}, 2100,
       "UniqueData: the function expects single parameter."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps errors apart and makes the generator count of 1 meaningful.
    PatternEngine e;
    e.Initialize(EngineInit{"", 1});
    const FunctionEntry *entry = FindFunction(c.name);
    ASSERT_NE(entry, nullptr);
    std::string out = "junk";
    e.CallGenerator(*entry, c.params, "", out);
    EXPECT_EQ(e.errorCode, c.code);
    EXPECT_EQ(e.errorText, c.text);
    EXPECT_EQ(out, "");
    // The rejected generator keeps its registry position.
    EXPECT_EQ(e.GeneratorCount(), 1u);
    // A new pass comes back to the same position, where the rejected generator must again give an
    // empty value.
    e.StartValuePass();
    e.CallGenerator(*entry, c.params, "", out);
    EXPECT_EQ(out, "");
  }
}

TEST_F(SimpleGeneratorsTest, SequentialListCyclesWhateverTheCaseOfTrue) {
  for (const char *mode : {"TRUE", "1", "True"}) {
    std::string text;
    int32_t code = 0;
    // The first parameter is the mode and is not an item: five draws from the other three give b,
    // c, d and then b, c again.
    ListData list({mode, "b", "c", "d"}, engine, text, code);
    EXPECT_EQ(code, 0);
    std::string seen;
    for (int i = 0; i < 5; ++i)
      seen += Next(list);
    EXPECT_EQ(seen, "bcdbc") << mode;
  }
}

TEST(ListDataTest, WeightedBoundaries) {
  struct Case {
    // Running sums, not single weights: weights 20, 30 and 50 become 20, 50, 100. The first item
    // whose sum is greater than r is chosen, so r=19 gives item 0 and r=20 item 1.
    std::vector<uint16_t> cumulative;
    // When the sums end below 100, draws past the last one go to item 0: with {10, 20}, r=20 to 99
    // do. A leading weight of 0 is never chosen, because no r lies below 0.
    std::map<int, size_t> expected; // r -> item
  } cases[] = {
      {{20, 50, 100}, {{0, 0}, {19, 0}, {20, 1}, {49, 1}, {50, 2}, {99, 2}}},
      {{10, 20}, {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 0}, {99, 0}}},
      // An item behind a sum of 100 or more is never chosen.
      {{100, 130}, {{0, 0}, {99, 0}}},
      {{0, 0, 100}, {{0, 2}, {99, 2}}},
  };
  for (const Case &c : cases)
    for (auto [r, item] : c.expected)
      EXPECT_EQ(ListData::ChooseWeighted(c.cumulative, r), item)
          << "r=" << r << " first sum " << c.cumulative[0];
}

TEST_F(SimpleGeneratorsTest, WeightedListPairsParametersAndDropsUnpairedOne) {
  std::string text;
  int32_t code = 0;
  ListData four({"0", "b", "30", "c"}, engine, text, code);
  // "c" has no weight after it and is dropped, which leaves one sum.
  EXPECT_EQ(four.Cumulative(), (std::vector<uint16_t>{30}));
  ListData six({"false", "b", "20", "c", "30", "d", "50"}, engine, text, code);
  EXPECT_EQ(six.Cumulative(), (std::vector<uint16_t>{20, 50, 100}));
  // Sums are kept in 16 bits: weights wrap, also the largest ones.
  ListData huge({"0", "b", "5", "c", "9223372036854775807", "d", "-1"},
                engine, text, code);
  // 9223372036854775807 is 65535 modulo 65536, so adding it acts like subtracting 1: 5 becomes 4,
  // and the weight -1 then gives 3.
  EXPECT_EQ(huge.Cumulative(), (std::vector<uint16_t>{5, 4, 3}));
  // Every draw goes to some item; over many draws the shares follow the
  // weights closely.
  std::map<std::string, int> counts;
  for (int i = 0; i < 10000; ++i)
    ++counts[Next(six)];
  EXPECT_EQ(counts.size(), 3u);
  // The expected counts are 20 and 50 percent of 10000. The standard deviations are about 40 and
  // 50, so the margins are more than seven times as wide and a change of seed should not break the
  // test.
  EXPECT_NEAR(counts["b"], 2000, 300);
  EXPECT_NEAR(counts["d"], 5000, 400);
}

TEST(IfRDataTest, AllNinetyNineDraws) {
  struct Case {
    int64_t p;
    // Draws run from 0 to 98, which is 99 values and not 100. P=50 therefore wins 50 of 99 draws,
    // and P=99 already wins them all, just like 100.
    int firstCount;
  } cases[] = {{0, 0}, {1, 1}, {50, 50}, {98, 98}, {99, 99}, {100, 99}};
  for (const Case &c : cases) {
    int first = 0;
    for (int r = 0; r < 99; ++r)
      first += IfRData::ChoosesFirst(r, c.p);
    EXPECT_EQ(first, c.firstCount) << "P=" << c.p;
  }
}

TEST_F(SimpleGeneratorsTest, IfRExtremesAlwaysPickTheirText) {
  std::string text;
  int32_t code = 0;
  IfRData never({"0", "b", "c"}, engine, text, code);
  IfRData always({"99", "b", "c"}, engine, text, code);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Next(never), "c");
    EXPECT_EQ(Next(always), "b");
  }
}

TEST(IfDataTest, ConditionResultChoosesByLeadingInteger) {
  struct Case {
    // The integer at the start of the text must be greater than zero. "7xy" counts as 7 and " 2"
    // as 2, while "0.9" stops at the point and counts as 0; text without a leading number also
    // selects the second choice.
    const char *result;
    bool first;
  } cases[] = {{"0", false},  {"-3", false}, {"abc", false}, {"", false},
               {"1", true},   {"7xy", true}, {" 2", true},   {"+4", true},
               {"0.9", false}};
  for (const Case &c : cases)
    EXPECT_EQ(IfData::ChoosesFirst(c.result), c.first) << c.result;
}

TEST_F(SimpleGeneratorsTest, IfEvaluatesItsConditionOnEveryCall) {
  std::string text;
  int32_t code = 0;
  IfData yes({"1", "b", "c"}, engine, text, code);
  IfData no({"0", "b", "c"}, engine, text, code);
  EXPECT_EQ(Next(yes), "b");
  // LastCondition gives the evaluated condition, here the same as its text.
  EXPECT_EQ(yes.LastCondition(), "1");
  EXPECT_EQ(Next(no), "c");
  // The calculation's own errors are not the generator's: they are dropped.
  IfData broken({")", "b", "c"}, engine, text, code);
  // Clearing first ensures that any error found afterwards comes from the NextValue call. A
  // condition that cannot be calculated counts as not met, so "c" is chosen.
  engine.ClearError();
  EXPECT_EQ(Next(broken), "c");
  EXPECT_EQ(engine.errorCode, 0);
  EXPECT_EQ(engine.errorText, "");
}

TEST_F(SimpleGeneratorsTest, UniqueOfAConstantGivesItOnceThenEmpty) {
  std::string text;
  int32_t code = 0;
  UniqueData unique({"k"}, engine, text, code);
  EXPECT_EQ(Next(unique), "k");
  // Once the pattern has no new value, the result is "" and not a repeat. Running out is not an
  // error, so the code stays 0.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Next(unique), "");
  EXPECT_EQ(code, 0);
}

TEST_F(SimpleGeneratorsTest, ListPatternOfAConstantKeepsTheOneValue) {
  std::string text;
  int32_t code = 0;
  ListPatternData pool({"3", "k"}, engine, text, code);
  // The pool is filled in the constructor, so the shortfall is reported before the first draw. The
  // values found so far are kept, and the generator goes on serving them.
  EXPECT_EQ(code, 2802);
  EXPECT_EQ(text, "ListPatternData: could not generate unique value.");
  EXPECT_EQ(pool.Pool(), (std::vector<std::string>{"k"}));
  EXPECT_EQ(Next(pool), "k");
}

TEST_F(SimpleGeneratorsTest, SeqRepeatsItsValue) {
  // Counts that are zero, negative or not a number are accepted without an error. A constant
  // cannot show how often a value repeats; the counter test further down does.
  for (const char *n : {"3", "0", "-5", "word"}) {
    std::string text;
    int32_t code = 0;
    SeqData seq({"k", n}, engine, text, code);
    EXPECT_EQ(code, 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Next(seq), "k");
  }
}

} // namespace
} // namespace bm

namespace bm {
namespace {

// These cases need the pattern language itself (lists, calls); they run once
// the scanner evaluates patterns rather than copying them.
bool ScannerEvaluates(PatternEngine &engine) {
  std::string out;
  // Both choices are "b", so the answer does not depend on the random state. A scanner that only
  // copies returns the pattern unchanged, and the comparison fails.
  engine.Evaluate(out, -1, "<b|b>", nullptr);
  return out == "b";
}

TEST_F(SimpleGeneratorsTest, PoolsAndUniqueValuesOfAFewValuedPattern) {
  // GTEST_SKIP returns from the function it stands in, so it has to be in the test body and not in
  // the helper.
  if (!ScannerEvaluates(engine))
    GTEST_SKIP() << "needs the pattern scanner";
  std::string text;
  int32_t code = 0;
  // Five values are asked for but the pattern has only three, so the pool holds three and the code
  // is 2802.
  ListPatternData pool({"5", "<b|c|d>"}, engine, text, code);
  EXPECT_EQ(code, 2802);
  EXPECT_EQ(pool.Pool().size(), 3u);
  std::set<std::string> served;
  for (int i = 0; i < 200; ++i)
    served.insert(Next(pool));
  EXPECT_EQ(served, (std::set<std::string>{"b", "c", "d"}));

  UniqueData unique({"<b|c|d|e>"}, engine, text, code);
  std::set<std::string> first;
  // Four calls must give all four values, so UniqueData has to draw again on a duplicate instead
  // of returning "" at once.
  for (int i = 0; i < 4; ++i)
    first.insert(Next(unique));
  EXPECT_EQ(first, (std::set<std::string>{"b", "c", "d", "e"}));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Next(unique), "");
}

TEST_F(SimpleGeneratorsTest, SeqGivesEachCounterValueNTimes) {
  if (!ScannerEvaluates(engine))
    GTEST_SKIP() << "needs the pattern scanner";
  struct Case {
    const char *n;
    // With 3, the pattern is evaluated on calls 1, 4 and 7 and its value is held in between. A
    // count of 0, -5 or "word" acts as 1, so each call advances the counter.
    std::string expected;
  } cases[] = {{"3", "111222333"}, {"0", "123456789"}, {"-5", "123456789"},
               {"word", "123456789"}};
  for (const Case &c : cases) {
    // The counter belongs to the engine, so each case needs a new one to start at 1 again.
    PatternEngine e;
    e.Initialize(EngineInit{"", 1});
    std::string text;
    int32_t code = 0;
    SeqData seq({"$Inc()", c.n}, e, text, code);
    std::string seen;
    for (int i = 0; i < 9; ++i) {
      // Each value is one pass of the engine: the counter made on the first
      // pass is read again on the later ones.
      if (i > 0)
        e.StartValuePass();
      std::string out;
      seq.NextValue(out);
      seen += out;
    }
    EXPECT_EQ(seen, c.expected) << c.n;
  }
}

TEST_F(SimpleGeneratorsTest, ListItemsAreEvaluatedAsPatterns) {
  if (!ScannerEvaluates(engine))
    GTEST_SKIP() << "needs the pattern scanner";
  std::string text;
  int32_t code = 0;
  ListData list({"1", "NN", "<q|r>"}, engine, text, code);
  for (int i = 0; i < 20; ++i) {
    // Declarators in one declaration are initialized from left to right, so digits gets the first
    // item and letter the second. Each round uses up both items, which keeps the pairing right
    // through all 20 rounds.
    std::string digits = Next(list), letter = Next(list);
    EXPECT_EQ(digits.size(), 2u);
    EXPECT_TRUE(isdigit(static_cast<unsigned char>(digits[0])));
    EXPECT_TRUE(letter == "q" || letter == "r");
  }
}

} // namespace
} // namespace bm
