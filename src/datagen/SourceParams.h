// SourceParams: reading the raw parameter texts of the outside-data
// generators (files, databases, XML, plug-ins).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class PatternEngine;

class SourceParams {
public:
  // Parameter i (1-based) as written, "" when absent.
  static const std::string &At(const std::vector<std::string> &params,
                               size_t i);
  // True for exactly "1" or "true" in any case.
  static bool IsFlag(std::string_view text);
  // Leading blanks, optional sign, digits; anything else ends the number, no
  // digits give 0. Values beyond 32 bits are clamped.
  static int32_t Number(std::string_view text);
  // A text starting with $ is evaluated through `engine` and replaced by its
  // value; any other text is returned as written.
  static std::string Expand(PatternEngine &engine, const std::string &text);
  // Replaces every occurrence of a non-empty secret by asterisks, so that a
  // driver message that echoes a password never reaches a shown text.
  static std::string Masked(std::string text, std::string_view secret);
};

} // namespace bm
