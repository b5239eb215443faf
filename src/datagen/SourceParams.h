// SourceParams: reading the parameters of the outside-data generators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"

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

// A random entry of values into out ("" when there is none): the value of
// the sources that always draw at random.
inline void RandomEntry(const std::vector<std::string> &values,
                        std::string &out) {
  out.clear();
  if (!values.empty())
    out = values[static_cast<size_t>(
        RandomBelow(static_cast<int32_t>(values.size())))];
}

} // namespace bm
