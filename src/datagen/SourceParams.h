// SourceParams: parameter texts of the database generators: queries written
// as patterns, and passwords kept out of shown messages.
#pragma once

#include <string>
#include <string_view>

namespace bm {

class PatternEngine;

class SourceParams {
public:
  // A text starting with $ is evaluated through `engine` and replaced by its
  // value; any other text is returned as written.
  static std::string Expand(PatternEngine &engine, const std::string &text);
  // Replaces every occurrence of a non-empty secret by asterisks, so that a
  // driver message that echoes a password never reaches a shown text.
  static std::string Masked(std::string text, std::string_view secret);
};

} // namespace bm
