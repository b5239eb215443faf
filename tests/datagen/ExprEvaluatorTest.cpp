/*
 * Pins what ExprEvaluator gives for numbers, strings, dates, times and logic, and for malformed or
 * very large input. SetUp stores values in four engine columns, which expressions then read as
 * @'name'; Calc runs one expression with that engine and returns its text. Errors appear in two
 * places: the evaluator keeps the code and text of its own calculation, while a failure in a $$()
 * call inside a pattern reaches the engine's error. The tests read whichever of the two applies.
 */
#include <gtest/gtest.h>

#include "datagen/ExprEvaluator.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

class ExprEvaluatorTest : public ::testing::Test {
protected:
  // The indices passed to StoreColumn follow the order of the AddColumn calls, so d is 0, t is 1,
  // n is 2 and d2 is 3. Changing that order would swap the values behind the names.
  void SetUp() override {
    engine.Initialize(EngineInit{"", 7});
    engine.AddColumn("d");
    engine.AddColumn("t");
    engine.AddColumn("n");
    engine.AddColumn("d2");
    std::string value, format;
    StoreColumn(0, "$Date(31.01.2013)");
    StoreColumn(1, "$Time(10:59:30)");
    StoreColumn(2, "42");
    StoreColumn(3, "$Date(15.11.2012)");
  }
  // The returned text and format are dropped; the call is made so that the engine holds the
  // column's value for later @'name' operands.
  void StoreColumn(int column, const char *pattern) {
    std::string value, format;
    engine.Evaluate(value, column, pattern, &format);
  }
  std::string Calc(std::string_view expr) {
    std::string out;
    evaluator.Calculate(out, expr, engine);
    return out;
  }
  PatternEngine engine;
  ExprEvaluator evaluator;
};

// Comparisons bind tighter than +, so 1<2+1 is (1<2)+1 = 2. Division by zero gives the dividend
// back, and a string mixed with a number gives the left operand. Integers wrap at 32 bits. Times
// wrap at midnight: 10:59:30 is second 39570, so adding 46830 reaches 86400, shown as 00:00:00,
// and subtracting 39571 gives -1, shown as 23:59:59.
TEST_F(ExprEvaluatorTest, Results) {
  struct Case {
    const char *expr;
    const char *result;
    int32_t code;
  } cases[] = {
      {"1+2*3", "7", 0},
      {"1<2+1", "2", 0},
      {"7/2", "3", 0},
      {"7/2.0", "3.5", 0},
      {"5/0", "5", 0},
      {"5/0.0", "5", 0},
      {"5.5/0", "5.5", 0},
      {"1 + +5", "6", 0},
      {"-3*2", "-6", 0},
      {"2.5-1", "1.5", 0},
      {"1 < 1.5", "1", 0},
      {"2 = 2.0", "1", 0},
      {"2 == 3", "0", 0},
      {"2 != 3", "1", 0},
      {"2 ! 2", "0", 0},
      {"3 >= 3", "1", 0},
      {"3 <= 2", "0", 0},
      {"3 > 2", "1", 0},
      {"'abc' = 'abc'", "1", 0},
      {"'abc' < 'abd'", "1", 0},
      {"'abc'", "abc", 0},
      {"'abc' + 1", "abc", 0},
      {"1 + 'abc'", "1", 0},
      {"'12' * 2", "12", 0},
      {"", "0", 0},
      {"   ", "0", 0},
      {")", "0", 81},
      {"(1+2", "3", 80},
      {"((1+2)*(3+4))", "21", 0},
      {"1 && 0", "0", 0},
      {"1 || 0", "1", 0},
      {"1 & 2 | 0", "1", 0},
      {"1 | 0 + 5", "6", 0}, // | binds like *
      {"2.5 & 1", "2.5", 0},  // the truth value shows only on integers
      {"1e3 + 1", "1001", 0},
      {"1.5e-1 * 2", "0.3", 0},
      {"-'x'", "x", 0},
      {"2147483647 + 1", "-2147483648", 0},
      {"1 2 3", "1", 0}, // trailing input is ignored
      {"1 + ) ", "1", 81},
      {"@'d' + 1", "01.02.2013", 0},
      {"@'d' - 31", "31.12.2012", 0},
      {"@'d' + 365", "31.01.2014", 0},
      {"@'d' - 730", "31.01.2011", 0},
      {"@'d' + -1", "30.01.2013", 0},
      {"1 + @'d'", "01.02.2013", 0},
      {"@'d' - @'d2'", "76", 0},
      {"@'d' > @'d2'", "1", 0},
      {"@'d' * 2", "31.01.2013", 0},
      {"@'t' + 30", "11:00:00", 0},
      {"@'t' - 59", "10:58:31", 0},
      {"@'t' + 46830", "00:00:00", 0},
      {"@'t' - 39571", "23:59:59", 0},
      {"@'t' < $Time(11:00:00)", "1", 0},
      {"@'n' * 2", "84", 0},
      {"$RInt(3,3) * $RInt(4,4)", "12", 0},
      {"$$(1+2) * 2", "6", 0},
      {"$Date(01.03.2013) - $Date(01.01.2013)", "61", 0},
      {"$Date(01.02.2013) - $Date(31.01.2013)", "0", 0}, // approximate
      {"$Date(31.12.13,DD.MM.YY) + 1", "01.01.14", 0},
      {"$Date(31-DEC-13,DD-MON-YY) + 1", "01-JAN-14", 0},
  };
  // One evaluator serves the whole table, so the rows with code 0 that follow a failing row also
  // show that the old code is gone.
  for (const auto &c : cases) {
    EXPECT_EQ(Calc(c.expr), c.result) << c.expr;
    EXPECT_EQ(evaluator.exprErrorCode, c.code) << c.expr;
  }
}

TEST_F(ExprEvaluatorTest, ErrorTexts) {
  // The texts are compared exactly, including the capital in "Factor", which the second message
  // does not have.
  Calc(")");
  EXPECT_EQ(evaluator.exprErrorText,
            "Expression: Factor error: expect value instead of ')'");
  Calc("(1+2");
  EXPECT_EQ(evaluator.exprErrorText, "Expression: factor error: expect ')'");
  // Each calculation starts with a cleared code.
  Calc("1");
  EXPECT_EQ(evaluator.exprErrorCode, 0);
}

TEST_F(ExprEvaluatorTest, ThroughThePatternEngine) {
  std::string out, format;
  engine.Evaluate(out, -1, "x$$(1+2)y", &format);
  EXPECT_EQ(out, "x3y");
  // The code and text raised by the inner calculation must be readable through the engine's own
  // GetError.
  engine.Evaluate(out, -1, "$$(1 + *)", &format);
  std::string text;
  EXPECT_EQ(engine.GetError(text), 81);
  EXPECT_EQ(text, "Expression: Factor error: expect value instead of '*'");
}

TEST_F(ExprEvaluatorTest, HostileInputIsDefined) {
  std::string longString = "'" + std::string(5000, 'q') + "'";
  EXPECT_EQ(Calc(longString), std::string(5000, 'q'));
  // A number of 400 digits stops at the largest 32-bit integer instead of wrapping.
  std::string longNumber(400, '9');
  EXPECT_EQ(Calc(longNumber), "2147483647");
  // Nesting 10000 deep must end with code 82 and not exhaust the call stack.
  std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
  Calc(deep);
  EXPECT_EQ(evaluator.exprErrorCode, 82);
  std::string nestedCalls;
  for (int i = 0; i < 10000; ++i)
    nestedCalls += "$$(";
  nestedCalls += "1" + std::string(10000, ')');
  Calc(nestedCalls); // stopped by the engine's nesting limit
  // Both limits at once: calls nested as deep as the engine allows, each
  // with parentheses nested as deep as one calculation allows.
  std::string both;
  for (int i = 0; i < 250; ++i)
    both += "$$(" + std::string(190, '(');
  both += "1";
  for (int i = 0; i < 250; ++i)
    both += std::string(190, ')') + ")";
  Calc(both);
  EXPECT_NE(engine.errorCode, 0); // raised by an inner calculation
  // More operands than the stack holds: later pushes are dropped.
  std::string wide;
  // The 150 open parentheses stay below the depth that gives 82, so the operand limit is what gets
  // tested. They are never closed, hence code 80.
  for (int i = 0; i < 150; ++i)
    wide += "1+(";
  wide += "1";
  Calc(wide);
  EXPECT_EQ(evaluator.exprErrorCode, 80);
  // A string without its closing quote runs to the end of the input, and a call cut off inside its
  // parameters counts as 0.
  EXPECT_EQ(Calc("'unterminated"), "unterminated");
  EXPECT_EQ(Calc("$RInt(1,"), "0");
}

} // namespace
} // namespace bm
