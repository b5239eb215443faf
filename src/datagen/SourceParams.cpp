/*
 * Evaluates a text only when its first character is $, so "a$b" comes back unchanged.
 */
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

} // namespace bm
