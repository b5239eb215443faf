// ExprEvaluator: the arithmetic, date and string expressions of $$( ) and of
// the condition generator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

class PatternEngine;

class ExprEvaluator {
public:
  // Evaluates `text` (with @ column references read from `engine`) into
  // result. Returns 0, or an error code with its message in errorText.
  int32_t Evaluate(PatternEngine &engine, std::string_view text,
                   std::string &result, std::string &errorText);
};

} // namespace bm
