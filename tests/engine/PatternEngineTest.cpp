/*
 * Tests how PatternEngine keeps its generators, columns, errors, random seed and database link. On
 * the creating pass each generator call registers a new generator and takes its first value; after
 * StartValuePass, calls read the registered generators by position. Tagged test generators make
 * visible which one answered and how far it has advanced. The seed and the value library path are
 * shared by the whole process, so tests that touch them set or restore them explicitly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datagen/DBLink.h"
#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

// Writes "<name>:<k>" for its k-th value, so a test can see which generator
// served a call and how far it has advanced.
class TaggedGenerator final : public ValueGenerator {
public:
  explicit TaggedGenerator(std::string name) : name(std::move(name)) {}
  void NextValue(std::string &out) override {
    // Counts before writing, so the first value ends in 1.
    out = name + ":" + std::to_string(++served);
  }

private:
  std::string name;
  int served = 0;
};

// The first parameter becomes the tag; without parameters the tag is empty.
std::unique_ptr<ValueGenerator> MakeTagged(const GeneratorArgs &args) {
  return std::make_unique<TaggedGenerator>(args.params.empty() ? ""
                                                               : args.params[0]);
}

// A factory that rejects its parameters but still returns a generator.
std::unique_ptr<ValueGenerator> MakeRejecting(const GeneratorArgs &args) {
  // The arguments are const, yet these two members can still be assigned: they carry the failure
  // back to the engine.
  args.errorCode = 2200;
  args.errorText = "TestData: the function expects 1 parameter.";
  return std::make_unique<TaggedGenerator>("rejected");
}

const FunctionEntry kTagged{"tagged", nullptr, MakeTagged, 0};
const FunctionEntry kRejecting{"rejecting", nullptr, MakeRejecting, 0};

// Passes the name as the only parameter. It becomes a tag only when a generator is created; on a
// value pass the result shows the tag of whichever generator is read, not the name given here.
std::string Call(PatternEngine &engine, const std::string &name) {
  std::vector<std::string> params{name};
  std::string out;
  engine.CallGenerator(kTagged, params, name, out);
  return out;
}

class PatternEngineTest : public ::testing::Test {
protected:
  void SetUp() override { engine.Initialize(EngineInit{"", 1}); }
  PatternEngine engine;
};

TEST_F(PatternEngineTest, GensValueOutOfRangeSetsOnlyText) {
  for (int i = 0; i < 3; ++i)
    Call(engine, "g");
  // Cleared so that the check below shows GensValue itself leaving the code alone.
  engine.errorCode = 0;
  std::string out = "x";
  // Three generators have the indexes 0 to 2, so 3 is the first one out of range. The text preset
  // in out shows that a failed read empties it.
  engine.GensValue(out, 3);
  EXPECT_EQ(out, "");
  EXPECT_EQ(engine.errorCode, 0);
  EXPECT_EQ(engine.errorText,
            "GensValue: call without correct initialization [3 of 3]");

  out = "x";
  engine.GensValue(out, -1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(engine.errorText,
            "GensValue: call without correct initialization [-1 of 3]");
}

TEST_F(PatternEngineTest, GensValueReadsGeneratorByIndex) {
  Call(engine, "a");
  Call(engine, "b");
  std::string out;
  engine.GensValue(out, 1);
  EXPECT_EQ(out, "b:2"); // the creating call already took value 1
  // Each generator keeps its own count, so reading b has not advanced a.
  engine.GensValue(out, 0);
  EXPECT_EQ(out, "a:2");
}

TEST_F(PatternEngineTest, ValuePassReusesGeneratorsInCallOrder) {
  EXPECT_EQ(Call(engine, "a"), "a:1");
  EXPECT_EQ(Call(engine, "b"), "b:1");
  EXPECT_EQ(engine.GeneratorCount(), 2u);

  // Switches from creating to reading and puts the call position back at the first generator.
  engine.StartValuePass();
  EXPECT_EQ(Call(engine, "a"), "a:2");
  EXPECT_EQ(Call(engine, "b"), "b:2");
  EXPECT_EQ(engine.GeneratorCount(), 2u);
}

TEST_F(PatternEngineTest, SkippedCallShiftsLaterCallsOntoEarlierGenerators) {
  Call(engine, "a");
  Call(engine, "b");
  engine.StartValuePass();
  // The host skipped A: B's call is the first of the pass and reads A's.
  EXPECT_EQ(Call(engine, "b"), "a:2");
}

TEST_F(PatternEngineTest, ExtraCallOnValuePassFindsNoGenerator) {
  Call(engine, "b");
  engine.StartValuePass();
  EXPECT_EQ(Call(engine, "a"), "b:2");
  // One generator is registered and this is the second call, so it asks for index 1 and gets empty
  // text. A value pass does not create a replacement.
  EXPECT_EQ(Call(engine, "b"), "");
  EXPECT_EQ(engine.errorText,
            "GensValue: call without correct initialization [1 of 1]");
}

TEST_F(PatternEngineTest, CreatingPassWithoutValuePassKeepsRegistering) {
  EXPECT_EQ(Call(engine, "a"), "a:1");
  EXPECT_EQ(Call(engine, "a"), "a:1"); // a second generator, read at once
  EXPECT_EQ(engine.GeneratorCount(), 2u);
}

TEST_F(PatternEngineTest, RejectedGeneratorIsStillRegistered) {
  std::vector<std::string> params;
  std::string out;
  // The factory reports an error but still returns a generator. Registering it keeps the positions
  // of later calls in line; dropping it would make the next call read the wrong one.
  engine.CallGenerator(kRejecting, params, "", out);
  EXPECT_EQ(engine.errorCode, 2200);
  EXPECT_EQ(engine.GeneratorCount(), 1u);
  // The next call keeps its own place in the registry.
  EXPECT_EQ(Call(engine, "b"), "b:1");
  engine.StartValuePass();
  engine.CallGenerator(kRejecting, params, "", out);
  // The creating call took value 1 in spite of the error, so the value pass continues with 2.
  EXPECT_EQ(out, "rejected:2");
}

TEST_F(PatternEngineTest, ClearDropsGeneratorsAndColumns) {
  engine.AddColumn("c");
  Call(engine, "a");
  engine.StartValuePass();
  engine.Clear();
  // Puts the engine back into creating mode after the value pass, so the call below registers a
  // fresh generator that starts at 1.
  engine.StartInitPass();
  EXPECT_EQ(engine.GeneratorCount(), 0u);
  EXPECT_EQ(engine.ColumnCount(), 0u);
  EXPECT_EQ(Call(engine, "a"), "a:1");
}

TEST_F(PatternEngineTest, EvaluateStoresOnlyIntoExistingColumn) {
  engine.AddColumn("first");
  engine.AddColumn("second");
  std::string out;
  engine.Evaluate(out, -1, "one", nullptr);
  // With two columns, 2 is one past the last index; like -1, it evaluates the pattern without
  // storing the result.
  engine.Evaluate(out, 2, "one", nullptr);
  EXPECT_EQ(engine.ColumnValue(0), "");
  EXPECT_EQ(engine.ColumnValue(1), "");

  engine.Evaluate(out, 1, "one", nullptr);
  // A second store moves the old value to PreviousValue, so "one" is kept there while "two"
  // becomes current.
  engine.Evaluate(out, 1, "two", nullptr);
  EXPECT_EQ(out, "two");
  EXPECT_EQ(engine.ColumnValue(1), "two");
  EXPECT_EQ(engine.PreviousValue(1), "one");
  EXPECT_EQ(engine.ColumnValue(0), "");
}

TEST_F(PatternEngineTest, DuplicateColumnNamesFindTheFirst) {
  engine.AddColumn("x");
  engine.AddColumn("y");
  engine.AddColumn("x");
  EXPECT_EQ(engine.FindColumn("x"), 0);
  EXPECT_EQ(engine.FindColumn("y"), 1);
  EXPECT_EQ(engine.FindColumn("z"), -1);
}

TEST_F(PatternEngineTest, EvaluateClearsTheErrorPair) {
  engine.SetError(105, "Incorrect repeater value.");
  // Starts with leftover text to show that Evaluate also empties the format when the pattern
  // supplies none.
  std::string out, format = "stale";
  engine.Evaluate(out, -1, "one", &format);
  std::string text;
  EXPECT_EQ(engine.GetError(text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(format, "");
}

TEST(PatternEngineSeedTest, InitializeSeedsOncePerEngine) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 42});
  // Draws come from one generator shared by the process, not from the engine.
  int first = RandomDraw();
  engine.Initialize(EngineInit{"", 42}); // already seeded: no restart
  // A restart would repeat the first number; going on in the sequence gives the second.
  EXPECT_NE(RandomDraw(), first);

  // An explicit RandomSeed does restart the sequence, which also proves that the engine had seeded
  // it with 42.
  RandomSeed(42);
  EXPECT_EQ(RandomDraw(), first);
}

TEST(PatternEngineSeedTest, SeedZeroLeavesAnExistingSeedAlone) {
  // Engines made one after another (as for every place of a repeated node)
  // continue one sequence instead of restarting it.
  RandomSeed(7);
  std::vector<int> expected;
  for (int i = 0; i < 4; ++i)
    expected.push_back(RandomDraw());

  RandomSeed(7);
  std::vector<int> drawn;
  for (int i = 0; i < 4; ++i) {
    PatternEngine engine;
    // Seeds with zero inside the loop; if that restarted the sequence, the four engines would not
    // reproduce the four consecutive draws in expected.
    engine.Initialize(EngineInit{"", 0});
    drawn.push_back(RandomDraw());
  }
  EXPECT_EQ(drawn, expected);
}

TEST(PatternEngineLinkTest, SubEngineBorrowsTheParentsLink) {
  PatternEngine parent;
  parent.Initialize(EngineInit{"", 3});
  std::unique_ptr<CDB> source = CDB::newDB(0);
  parent.SetDatabase(*source);
  DBLink *link = parent.DefaultLink();
  ASSERT_NE(link, nullptr);
  {
    // The sub-engine lives in its own scope, so both its Clear and its destructor have run before
    // the parent's link is checked.
    std::unique_ptr<PatternEngine> sub = parent.MakeSubEngine();
    EXPECT_EQ(&sub->Link(), link);
    sub->Clear();
  }
  // Clear and destruction of the sub-engine left the parent's link alone.
  EXPECT_EQ(parent.DefaultLink(), link);
  EXPECT_NE(link->Connection(), nullptr);
  // The database object was declared after the parent and is destroyed before it, so the parent
  // gives up its link here while the database still exists.
  parent.Clear();
  EXPECT_EQ(parent.DefaultLink(), nullptr);
}

TEST(PatternEngineLinkTest, LibraryPathBecomesProcessWide) {
  // The path outlives the engines, so it is saved here and put back at the end; otherwise later
  // tests in this process would see the test path.
  std::string saved = ValueLibraryPath();
  PatternEngine engine;
  engine.Initialize(EngineInit{"/some/library.db", 5});
  EXPECT_EQ(ValueLibraryPath(), "/some/library.db");
  PatternEngine other;
  other.Initialize(EngineInit{"", 0});
  EXPECT_EQ(other.LibraryPath(), "/some/library.db");
  ValueLibraryPath() = saved;
}

TEST(RandomTest, BoundsHoldOverManyDraws) {
  RandomSeed(11);
  bool sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int d = RandomDraw();
    ASSERT_GE(d, 0);
    // A single draw has 15 bits, with 32767 as its largest value.
    ASSERT_LE(d, 32767);
    int32_t big = RandomBelow(100000);
    ASSERT_GE(big, 0);
    ASSERT_LT(big, 100000);
    sawHigh = sawHigh || big >= 32768; // two draws combined reach past 15 bits
    int64_t wide = RandomBelow64(5000000000LL);
    ASSERT_GE(wide, 0);
    ASSERT_LT(wide, 5000000000LL);
    ASSERT_LT(RandomBelow(7), 7);
  }
  EXPECT_TRUE(sawHigh);
  // A limit of zero is accepted and gives 0.
  EXPECT_EQ(RandomBelow64(0), 0);
}

} // namespace
} // namespace bm
