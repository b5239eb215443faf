// Small readers shared by the generator classes: numbers as the C library's
// decimal conversion reads them, and flag parameters.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Leading blanks, an optional sign, then digits; anything else ends the
// number and no digits give 0. Values beyond the 64-bit range saturate.
inline int64_t ParamInt64(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' ||
                             text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\f' || text[i] == '\v'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  uint64_t value = 0;
  const uint64_t limit =
      negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
               : uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = unsigned(text[i] - '0');
    if (value > (limit - digit) / 10) {
      value = limit;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      }
      break;
    }
    value = value * 10 + digit;
  }
  if (negative)
    return value == limit ? std::numeric_limits<int64_t>::min()
                          : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

// The same reading clamped to 32 bits.
inline int32_t ParamInt(std::string_view text) {
  int64_t v = ParamInt64(text);
  if (v > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A flag parameter is set when it is exactly "1" or "true" in any case.
inline bool ParamFlag(std::string_view text) {
  if (text == "1")
    return true;
  if (text.size() != 4)
    return false;
  const char *word = "true";
  for (size_t i = 0; i < 4; ++i)
    if ((text[i] | 0x20) != word[i])
      return false;
  return true;
}

// Parameter i (1-based) or "" when the list is shorter.
inline std::string_view Param(const std::vector<std::string> &params,
                              size_t i) {
  return i >= 1 && i <= params.size() ? std::string_view(params[i - 1])
                                      : std::string_view();
}

} // namespace bm
