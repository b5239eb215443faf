// Parameter readers shared by the generator classes: numbers as the C
// library's decimal conversion reads them (through the shared number
// reader), flag parameters, and parameters by position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/NumberText.h"

namespace bm {

inline int64_t ParamInt64(std::string_view text) { return ReadInt64(text); }
inline int32_t ParamInt(std::string_view text) { return ReadInt32(text); }
inline bool ParamFlag(std::string_view text) { return ReadFlag(text); }

// Parameter i (1-based) or "" when the list is shorter.
inline std::string_view Param(const std::vector<std::string> &params,
                              size_t i) {
  return i >= 1 && i <= params.size() ? std::string_view(params[i - 1])
                                      : std::string_view();
}

} // namespace bm
