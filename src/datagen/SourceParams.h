// SourceParams: parameter texts of the database generators that may be
// written as patterns.
#pragma once

#include <string>

namespace bm {

class PatternEngine;

class SourceParams {
public:
  // A text starting with $ is evaluated through `engine` and replaced by its
  // value; any other text is returned as written.
  static std::string Expand(PatternEngine &engine, const std::string &text);
};

} // namespace bm
