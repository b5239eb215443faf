#include "datagen/SourceParams.h"

#include <cctype>
#include <limits>

#include "engine/PatternEngine.h"

namespace bm {

const std::string &SourceParams::At(const std::vector<std::string> &params,
                                    size_t i) {
  static const std::string empty;
  return i >= 1 && i <= params.size() ? params[i - 1] : empty;
}

bool SourceParams::IsFlag(std::string_view text) {
  if (text == "1")
    return true;
  if (text.size() != 4)
    return false;
  static const char kTrue[] = "true";
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != kTrue[i])
      return false;
  return true;
}

int32_t SourceParams::Number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  const int64_t cap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
       ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > cap)
      value = cap; // keeps the loop bounded on long digit runs
  }
  if (negative)
    value = -value;
  if (value > std::numeric_limits<int32_t>::max())
    value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string SourceParams::Expand(PatternEngine &engine,
                                 const std::string &text) {
  if (text.empty() || text[0] != '$')
    return text;
  std::string value;
  engine.Evaluate(value, -1, text, nullptr);
  return value;
}

std::string SourceParams::Masked(std::string text, std::string_view secret) {
  if (secret.empty())
    return text;
  for (size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

} // namespace bm
