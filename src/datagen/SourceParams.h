// SourceParams: reading the parameters of the outside-data generators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

class PatternEngine;

class SourceParams {
public:
  // Parameter i (1-based) as written; "" when the list is shorter.
  static std::string_view At(const std::vector<std::string> &params,
                             size_t i) {
    return i >= 1 && i <= params.size() ? std::string_view(params[i - 1])
                                        : std::string_view();
  }
  // A text starting with $ is evaluated through `engine` and replaced by its
  // value; any other text is returned as written.
  static std::string Expand(PatternEngine &engine, const std::string &text);
};

} // namespace bm
