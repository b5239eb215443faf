// Reading numbers out of parameter texts the way the C library's decimal
// conversions do: leading blanks, an optional sign, then as many digits as
// there are; no digits give 0. Out-of-range values saturate.
#pragma once

#include <cstdint>
#include <string_view>

namespace bm {

int64_t ReadInt64(std::string_view text);
int32_t ReadInt32(std::string_view text);
// Decimal real with optional fraction and exponent (also inf and nan, as the
// C library reads them).
double ReadReal(std::string_view text);

// A real truncated toward zero; values beyond the 64-bit range saturate and
// NaN gives 0.
int64_t TruncateToInt64(double value);

// True when the text is exactly "1" or equals "true" in any case.
bool ReadFlag(std::string_view text);

} // namespace bm
