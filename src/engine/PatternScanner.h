// The scanner of the pattern language: reads a pattern once from left to
// right and appends each element's output.
#pragma once

#include <string>
#include <string_view>

namespace bm {

class PatternEngine;

// Appends the value of `pattern` to out. Errors go to the engine's error
// pair; the failing element yields "".
void ScanPattern(PatternEngine &engine, std::string_view pattern,
                 std::string &out, std::string *formatOut);

} // namespace bm
