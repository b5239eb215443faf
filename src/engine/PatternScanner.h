// The scanner of the pattern language: reads a pattern once from left to
// right and appends each element's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

class PatternEngine;

// Nested evaluations (lists, optional parts, function parameters, patterns
// evaluated by functions and generators) deeper than this are refused with
// error 92 instead of exhausting the stack.
inline constexpr int kMaxPatternNesting = 200;
inline constexpr int32_t kErrorNestingTooDeep = 92;

// No single value grows beyond this many characters; a repeater or # that
// would pass it appends nothing and sets error 93. A build may lower it
// (the fuzzing build does, so that huge values do not slow the search).
#ifndef BRINDLEMARK_MAX_VALUE_LENGTH
#define BRINDLEMARK_MAX_VALUE_LENGTH (size_t{64} << 20)
#endif
inline constexpr size_t kMaxValueLength = BRINDLEMARK_MAX_VALUE_LENGTH;
inline constexpr int32_t kErrorValueTooLong = 93;

// Appends the value of `pattern` to out. Errors go to the engine's error
// pair; the failing element yields "".
void ScanPattern(PatternEngine &engine, std::string_view pattern,
                 std::string &out, std::string *formatOut);

} // namespace bm
