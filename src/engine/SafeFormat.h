// SafeFormat: the one formatter for printf-style formats that users write
// into patterns ($RInt, $RFloat, $Format, counters).
//
// The format is parsed here, never handed to the C library as it stands: the
// first conversion receives the one value, converted to the type that
// conversion expects; "%%" gives "%"; every further conversion (and a first
// one that takes no value, such as %n or %p, or asks for a * width) is
// copied as plain text. Width and precision are capped so that no format can
// ask for a huge output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Largest width or precision honoured; larger ones are reduced to this.
inline constexpr int kSafeFormatMaxField = 1024;

// Each appends the formatted value to out.
void SafeFormatInt(std::string_view fmt, int64_t value, std::string &out);
void SafeFormatReal(std::string_view fmt, double value, std::string &out);
void SafeFormatText(std::string_view fmt, std::string_view value,
                    std::string &out);

} // namespace bm
