/*
 * Converts text to numbers without reporting errors: text with no usable number gives 0 or false,
 * and integers out of range are clamped. ReadInt32 narrows the result of ReadInt64, so both follow
 * the same scanning rules.
 */
#include "shared/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace bm {
namespace {

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  return i;
}

} // namespace

int64_t ReadInt64(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // Accumulate as a negative number so that INT64_MIN is reachable.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // Checked before multiplying, so the signed value cannot overflow. At -922337203685477580 a
    // digit 8 still passes and gives INT64_MIN, while 9 moves the bound to -922337203685477579 and
    // sets overflow.
    if (value < (kMin + digit) / 10) {
      overflow = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (overflow)
    return negative ? kMin : std::numeric_limits<int64_t>::max();
  // INT64_MIN has no positive counterpart, so 9223372036854775808 without a minus becomes the
  // maximum.
  if (!negative)
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
  return value;
}

int32_t ReadInt32(std::string_view text) {
  int64_t v = ReadInt64(text);
  if (v > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

double ReadReal(std::string_view text) {
  // strtod needs a terminated text; numbers are short, so a small local copy
  // serves almost every call without touching the heap.
  char local[64];
  std::string heap;
  const char *start;
  // 63 characters still fit beside the terminator; 64 go to the heap.
  if (text.size() < sizeof local) {
    text.copy(local, text.size());
    local[text.size()] = '\0';
    start = local;
  } else {
    heap.assign(text);
    start = heap.c_str();
  }
  return std::strtod(start, nullptr);
}

int64_t TruncateToInt64(double value) {
  if (std::isnan(value))
    return 0;
  // The bound is 2^63; casting that or more to int64_t would be undefined.
  if (value >= 9.2233720368547758e18)
    return std::numeric_limits<int64_t>::max();
  if (value <= -9.2233720368547758e18)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

bool ReadFlag(std::string_view text) {
  if (text == "1")
    return true;
  // Blanks are not skipped here, so " true" gives false.
  if (text.size() != 4)
    return false;
  static constexpr char kTrue[] = "true";
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != kTrue[i])
      return false;
  return true;
}

} // namespace bm
