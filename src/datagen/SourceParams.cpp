#include "datagen/SourceParams.h"

#include "engine/PatternEngine.h"

namespace bm {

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
