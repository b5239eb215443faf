/*
 * Checks $RInt and $RFloat through whole patterns: first the shape of single values under many
 * bounds and formats, then ranges and distributions over many draws. IntValues gathers the
 * distinct results of one pattern as integers, so a test can look at the smallest, the largest and
 * the number of values. The statistical tests allow a tolerance, since they judge averages of
 * random draws.
 */
#include "engine/PatternTestSupport.h"

#include <set>

#include "shared/NumberText.h"

namespace bm {
namespace {

using test::PatternTest;
using test::ShapeCase;

class NumericFunctionsTest : public PatternTest {
protected:
  // Every value of `pattern` over many draws, read as an integer.
  std::set<int64_t> IntValues(const char *pattern, int draws = 2000) {
    std::set<int64_t> seen;
    // An error code is reported but does not stop the loop, so a failing pattern still adds what
    // it produced to the set.
    for (int i = 0; i < draws; ++i) {
      test::Evaluated r = Eval(pattern);
      EXPECT_EQ(r.code, 0) << pattern;
      seen.insert(ReadInt64(r.value));
    }
    return seen;
  }
};

TEST_F(NumericFunctionsTest, Shapes) {
  // A maximum below the minimum gives the minimum, as in $RInt(9,3). The format %d prints all 64
  // bits, while %5d keeps the low 32: 5000000000 - 4294967296 = 705032704. Only the first
  // placeholder is filled, so %s%s%n ends with a literal %s%n. The doubled comma in $RInt(1,2,,)
  // passes an empty format and therefore gives empty text. A failing inner call keeps its code 100
  // while the outer draw goes on from 0.
  const ShapeCase cases[] = {
      {"$RInt()", "[0-9]{1,5}", 0},
      {"$RInt(5,5)", "5", 0},
      {"$RInt(9,3)", "9", 0},
      {"$RInt(,)", "[0-9]{1,5}", 0},
      {"$Rint(1,12,%02d)", "(0[1-9]|1[0-2])", 0},
      {"$RINT(1,2)", "[12]", 0},
      {"$rint(1,2,<%d>)", "<[12]>", 0},
      {"$RInt(5000000000,1,%d)", "5000000000", 0},
      {"$RInt(5000000000,1,%5d)", "705032704", 0},
      {"$RInt(1,2,%s%s%n)", "[12]%s%n", 0},
      {"$RInt(1,2,,)", "", 0},
      {"$RInt(-3,-1)", "-[1-3]", 0},
      {"$RInt( 7 ,x)", "7", 0},
      {"$RFloat()", "[0-9]{1,6}\\.[0-9]{4}0{2}", 0},
      {"$RFloat(1,2,0)", "1\\.000000", 0},
      {"$RFloat(1,3,1,%.1f)", "[12]\\.[0-9]", 0},
      {"$RFloat(0,1,2,%d)", "0", 0},
      {"$RFloat(0,10,2,,)", "", 0},
      {"$RFloat(0,100,2,%.2f,Normal,10)", "[0-9]{1,3}\\.[0-9]{2}", 0},
      {"$RFloat(0,100,2,%.2f,L)", "[0-9]{1,3}\\.[0-9]{2}", 0},
      {"$RFloat(0,1,99,%.3f)", "0\\.[0-9]{3}", 0},
      {"$RInt($RInt(1,5),10)", "([1-9]|10)", 0},
      {"$RInt($Bad(1),3)", "[0-3]", 100},
  };
  for (const ShapeCase &c : cases)
    test::ExpectShapes(engine, c);
}

TEST_F(NumericFunctionsTest, IntegerRanges) {
  EXPECT_EQ(IntValues("$RInt(0,1)", 200), (std::set<int64_t>{0, 1}));
  std::set<int64_t> twelve = IntValues("$RInt(1,12)", 500);
  EXPECT_EQ(*twelve.begin(), 1);
  EXPECT_EQ(*twelve.rbegin(), 12);
  EXPECT_EQ(twelve.size(), 12u);
  // A wide range uses the full 64-bit draw and the default 64-bit format.
  std::set<int64_t> wide = IntValues("$RInt(1,5000000000)", 200);
  EXPECT_GE(*wide.begin(), 1);
  EXPECT_LE(*wide.rbegin(), 5000000000LL);
  // Values above 2147483647 make up more than half of this range, so 200 draws without one would
  // mean the draw was cut to 32 bits.
  EXPECT_GT(*wide.rbegin(), 2147483647LL);
  // A long maximum below the minimum is taken as 2147483647.
  std::set<int64_t> open = IntValues("$RInt(5,-100000000)", 200);
  EXPECT_GE(*open.begin(), 5);
  EXPECT_LE(*open.rbegin(), 2147483647LL);
  EXPECT_GT(*open.rbegin(), 100000);
  // This maximum has fewer digits than the one above and is not replaced, so the result stays at
  // the minimum.
  EXPECT_EQ(IntValues("$RInt(5,-1000000)", 20), (std::set<int64_t>{5}));
  // Extreme bounds do not overflow.
  std::set<int64_t> extreme =
      IntValues("$RInt(-9223372036854775807,9223372036854775807)", 50);
  // With nearly the whole 64-bit range open, repeats are very unlikely; a collapsed range would
  // leave only a few distinct values.
  EXPECT_GT(extreme.size(), 40u);
}

TEST_F(NumericFunctionsTest, RealDistributions) {
  double sumNormal = 0, sumLinear = 0;
  const int draws = 2000;
  std::set<std::string> tenths;
  for (int i = 0; i < draws; ++i) {
    double n = ReadReal(Eval("$RFloat(0,100,2,%.2f,Normal,10)").value);
    double l = ReadReal(Eval("$RFloat(0,100,2,%.2f,Linear)").value);
    double u = ReadReal(Eval("$RFloat(0,100,2,%.2f,normal)").value);
    ASSERT_GE(n, 0.0);
    ASSERT_LE(n, 100.0);
    ASSERT_GE(l, 0.0);
    ASSERT_LE(l, 100.0);
    // This spelling must stay strictly below the maximum, while the two distributions above may
    // reach it.
    ASSERT_LT(u, 100.0);
    sumNormal += n;
    sumLinear += l;
    tenths.insert(Eval("$RFloat(0,1,1,%.1f)").value);
  }
  EXPECT_NEAR(sumNormal / draws, 50.0, 1.5);
  // The linear density rises toward the maximum: its mean is two thirds.
  EXPECT_NEAR(sumLinear / draws, 66.7, 2.5);
  // One decimal place gives steps of 0.1 with the maximum excluded.
  EXPECT_EQ(tenths.size(), 10u); // 0.0 to 0.9
}

} // namespace
} // namespace bm
