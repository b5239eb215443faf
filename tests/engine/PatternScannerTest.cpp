/*
 * Tests the pattern language itself: character classes, repeaters, lists, optional parts, groups,
 * column references and function calls, with the error each malformed form gives. Patterns run
 * through Eval on the fixture's engine, whose columns and last captured group persist from one
 * evaluation to the next. The parameter splitter and the bracket search are also called directly.
 * The last tests feed very deep, very large and random patterns and require that evaluation stays
 * within fixed limits.
 */
#include "engine/PatternTestSupport.h"

#include <random>
#include <set>

#include "engine/ParameterSplit.h"
#include "engine/PatternScanner.h"

namespace bm {
namespace {

using test::PatternTest;
using test::ShapeCase;

class PatternScannerTest : public PatternTest {};

TEST_F(PatternScannerTest, ElementShapes) {
  // N{3} means one to three digits and N{=3} exactly three; a maximum below the minimum, as in
  // N{5:2}, gives the minimum. Plain words avoid the letter a because it stands for a random small
  // letter. Errors keep the text produced so far: x$RInt(1,5 gives x with code 91. An unknown
  // function with balanced brackets is skipped and scanning goes on behind it, so x$Unknown(a)y
  // gives xy.
  const ShapeCase cases[] = {
      {"plin text, 123!", "plin text, 123!", 0},
      {"a class: a", "[a-z] cl[a-z]ss: [a-z]", 0},
      {"ABC", "[A-Z]BC", 0},
      {"\\ABC", "ABC", 0},
      {"abc\\", "[a-z]bc", 0},
      {"\\\\\\$\\@\\<\\[\\(\\)\\#", "\\\\\\$@<\\[\\(\\)#", 0},
      {"a", "[a-z]", 0},
      {"N", "[0-9]", 0},
      {"X{=40}", "[0-9A-F]{40}", 0},
      {"N{0}", "", 0},
      {"N{}", "", 0},
      {"N{=0}", "", 0},
      {"N{=7}", "[0-9]{7}", 0},
      {"N{3}", "[0-9]{1,3}", 0},
      {"N{5:2}", "[0-9]{5}", 0},
      {"N{:3}", "[0-9]{0,3}", 0},
      {"N{=2:4}", "[0-9]{2,4}", 0},
      {"N{2;4}", "[0-9]{2,4}", 0},
      {"A{=3000}", "[A-Z]{3000}", 0}, // crosses a chunk boundary
      {"N{x}", "[0-9]\\}", 105},
      {"N{5", "[0-9]", 105},
      {"N{", "[0-9]\\{", 0},
      {"N{2:4x}", "[0-9]\\}", 0},
      {"N{2:4", "[0-9]", 0},
      {"\\(NNN\\) NNNNNNN", "\\([0-9]{3}\\) [0-9]{7}", 0},
      {"<http|ftp>://a{5:15}.com", "(http|ftp)://[a-z]{5,15}\\.com", 0},
      {"[xsd:]a{3:6}", "(xsd:)?[a-z]{3,6}", 0},
      {"<x||y>", "x?|y", 0},
      {"<>", "", 0},
      {"<abc", "", 104},
      {"<x|y", "x", 0},
      {"<a|b>", "[a-z]|b", 0},
      {"x<N{=2}|A{=3}>y", "x([0-9]{2}|[A-Z]{3})y", 0},
      {"[N{=3}", "([0-9]{3})?", 0},
      {"[x\\]b]", "(x\\]b)?", 0},
      {"(NNN)-#", "([0-9]{3})-\\1", 0},
      {"US$ 5", "US", 90},
      {"US\\$ 5", "US\\$ 5", 0},
      {"x$F(", "x", 90},
      {"x$RInt(1,5", "x", 91},
      {"x$Unknown(a)y", "xy", 100},
      {"x$Lib (FirstNames)y", "xy", 100},
      {"@1x", "1x", 700},
      {"P{}Y]|>:", "P\\{\\}Y\\]\\|>:", 0},
  };
  for (const ShapeCase &c : cases)
    test::ExpectShapes(engine, c);
}

TEST_F(PatternScannerTest, ErrorTexts) {
  struct Case {
    const char *pattern;
    const char *text;
  } cases[] = {
      {"N{x}", "Incorrect repeater value."},
      {"<abc", "List: <...> list is empty."},
      {"US$ 5", "Function: parameter(s) missed."},
      {"$RInt(1,5", "Function: brackets coordination error."},
      {"$Lib (a)",
       "Function: could not recognize 'Lib ' as correct function name."},
      {"@1", "Column: definitions are not present."},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Eval(c.pattern).text, c.text) << c.pattern;
}

TEST_F(PatternScannerTest, RepeaterCountsCoverTheirRange) {
  std::set<size_t> lengths;
  // With four possible lengths, 400 draws leave practically no chance of missing one; both ends, 0
  // and 3, must occur.
  for (int i = 0; i < 400; ++i)
    lengths.insert(Eval("N{:3}").value.size());
  EXPECT_EQ(lengths, (std::set<size_t>{0, 1, 2, 3}));
  std::set<std::string> items;
  for (int i = 0; i < 400; ++i)
    items.insert(Eval("<x||y>").value);
  EXPECT_EQ(items, (std::set<std::string>{"", "x", "y"}));
}

TEST_F(PatternScannerTest, GroupCaptureOutlivesTheEvaluation) {
  test::Evaluated first = Eval("(NNN)-#");
  ASSERT_EQ(first.value.size(), 7u);
  // A separate evaluation still sees the group captured by the one before, so # repeats the three
  // digits ahead of the dash.
  EXPECT_EQ(Eval("#").value, first.value.substr(0, 3));
  // A ) without ( captures everything so far; a second ( moves the mark.
  Eval("zb)");
  EXPECT_EQ(engine.groupCapture, "zb");
  Eval("(zb(cd)");
  EXPECT_EQ(engine.groupCapture, "cd");
}

TEST_F(PatternScannerTest, ColumnReferences) {
  // Twelve columns make a two-digit reference such as @12 meaningful.
  for (int i = 0; i < 12; ++i)
    engine.AddColumn("c" + std::to_string(i + 1));
  engine.AddColumn("c1"); // a duplicate name: look-ups take the first
  std::string value;
  engine.Evaluate(value, 0, "first", nullptr);
  // The second store into column 0 turns "first" into its previous value, which @@ reads, while @
  // reads the current one.
  engine.Evaluate(value, 0, "second", nullptr);
  engine.Evaluate(value, 11, "twelfth", nullptr);
  engine.Evaluate(value, 12, "dup", nullptr);

  // Numbers in patterns count from 1 and engine indexes from 0, so @12 reads index 11 and @13 the
  // duplicate c1 at index 12. With 13 columns, @0 and @14 are both out of range. After an error,
  // scanning continues behind the consumed characters: @c1 drops the c and leaves 1 as text.
  struct Case {
    const char *pattern;
    const char *value;
    int32_t code;
  } cases[] = {
      {"@'c1'", "second", 0},
      {"@@'c1'", "first", 0},
      {"<@'c1'>", "second", 0},
      {"@12", "twelfth", 0},
      {"@@1", "first", 0},
      {"@13!", "dup!", 0},
      {"@0x", "x", 702},
      {"@14", "", 702},
      {"x@", "x", 701},
      {"x@@", "x", 701},
      {"@'c1", "1", 704},   // the first name character is consumed
      {"@'c(1'", "1'", 704}, // the rest is scanned as pattern text
      {"@'", "", 704},
      {"@'nope'", "", 705},
      {"@c1", "1", 703},
  };
  for (const auto &c : cases) {
    test::Evaluated r = Eval(c.pattern);
    EXPECT_EQ(r.value, c.value) << c.pattern;
    EXPECT_EQ(r.code, c.code) << c.pattern;
  }
  EXPECT_EQ(Eval("@'nope'").text, "Column: specified column 'nope' not found.");
  EXPECT_EQ(Eval("@0").text, "Column: invalid column index.");
  EXPECT_EQ(Eval("@").text, "Column: column reference without column name.");
  EXPECT_EQ(Eval("@'a").text, "Column: column name quotation error.");
  EXPECT_EQ(Eval("@a").text, "Column: column name without quotation.");
}

TEST(ParameterSplitTest, Rules) {
  // Commas inside parentheses do not split. Parentheses around the first parameter are removed
  // when they hold something, so (a,b),c gives a,b and c, while the same group in second place
  // keeps them. A trailing comma adds no parameter, but a comma between two others adds an empty
  // one. Spaces around a parameter are trimmed, so a single space gives one empty parameter.
  struct Case {
    const char *inner;
    std::vector<std::string> params;
  } cases[] = {
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"", {}},
      {" ", {""}},
      {"  a  ,  b  ", {"a", "b"}},
      {"(a,b),c", {"a,b", "c"}},
      {"c,(a,b)", {"c", "(a,b)"}},
      {"(),x", {"()", "x"}},
      {"f(1,2),g(3)", {"f(1,2)", "g(3)"}},
      {"'a,b'", {"'a", "b'"}}, // quotes do not protect a comma
  };
  // Filled beforehand, and reused from case to case, to show that the split replaces old contents
  // instead of adding to them.
  std::vector<std::string> params = {"stale", "values", "here", "x", "y"};
  for (const Case &c : cases) {
    SplitParameters(c.inner, params);
    EXPECT_EQ(params, c.params) << c.inner;
  }
  // The search starts at the opening parenthesis at index 1. The inner pair at 3 and 5 is skipped
  // as nested, so the match is at 7.
  EXPECT_EQ(FindClosingParenthesis("f(a(b)c)d", 1), 7u);
  EXPECT_EQ(FindClosingParenthesis("f(a(b)c", 1), std::string_view::npos);
}

TEST_F(PatternScannerTest, HostileInputIsBounded) {
  // Deep nesting of lists, optional parts and calls ends in a defined error.
  EXPECT_EQ(Eval(std::string(100000, '[')).code, kErrorNestingTooDeep);
  std::string calls;
  for (int i = 0; i < 5000; ++i)
    calls += "$RInt(";
  calls += std::string(5000, ')');
  // Only a normal return is required here; the value and code of the nested calls are left open.
  EXPECT_NO_FATAL_FAILURE(Eval(calls));
  // A repeater beyond what a value may hold is refused, not attempted.
  test::Evaluated huge = Eval("xN{=99999999999}y");
  // The refused repeater adds nothing, but the text on both sides of it is kept.
  EXPECT_EQ(huge.value, "xy");
  EXPECT_EQ(huge.code, kErrorValueTooLong);
  // This count does not fit in 64 bits, so it must be caught while the digits are read and not
  // wrap round to a small number.
  EXPECT_EQ(Eval("N{=99999999999999999999999}").code, kErrorValueTooLong);
}

// Random soup of the language's special characters and function names:
// every evaluation ends with some value and a code, never a crash or hang.
TEST_F(PatternScannerTest, RandomPatternsAreHandled) {
  // Gives the @ pieces a real column to refer to, so that successful references occur beside the
  // failing ones.
  engine.AddColumn("c");
  const char *pieces[] = {"\\", "A", "a", "N", "X", "{", "}", "=", ":",
                          "9", "<", "|", ">", "[", "]", "(", ")", "#",
                          "@", "'", "$", "$RInt(", "$RDate(", "$$(",
                          "$RTime(", "$Date(", ",", "%s", "%n", "YYYY",
                          "HH", "+", "*", "x", " "};
  // The fixed seed makes the patterns repeat from run to run, so a failure can be reproduced.
  std::mt19937 rng(4242);
  // The distribution includes both ends, so the upper one has to be the last index.
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 3000; ++i) {
    std::string pattern;
    for (int k = length(rng); k > 0; --k)
      pattern += pieces[pick(rng)];
    test::Evaluated r = Eval(pattern, 0);
    // The code is left unchecked because random patterns may be valid or not; the length limit has
    // to hold either way.
    ASSERT_LE(r.value.size(), kMaxValueLength) << pattern;
  }
}

} // namespace
} // namespace bm
