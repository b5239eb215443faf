// ExprEvaluator: the infix expressions of $$( ) and of the condition
// generator, over integers, reals, dates, times and strings.
//
// Operands are literals, column references (@'name') and function calls
// ($Name(...)); the last two are evaluated by the engine, and a date or time
// format reported with the value makes the operand a date or a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

class PatternEngine;

// Parenthesised expressions nested deeper than this stop the calculation
// with error 82.
inline constexpr int kMaxExprNesting = 200;

class ExprEvaluator {
public:
  // Computes `expression` and writes the text of its result into out.
  // Errors are left in exprErrorCode/exprErrorText; the result is written
  // all the same. Re-entrant: an operand may itself hold a $$( ) call.
  void Calculate(std::string &out, std::string_view expression,
                 PatternEngine &engine);

  // Calculate, returning exprErrorCode and copying its text to errorText
  // when it is not 0.
  int32_t Evaluate(PatternEngine &engine, std::string_view text,
                   std::string &result, std::string &errorText);

  int32_t exprErrorCode = 0;
  std::string exprErrorText;
};

} // namespace bm
