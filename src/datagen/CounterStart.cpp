/*
 * Works out the text a counter starts from, either from its second parameter or from its format.
 */
#include "datagen/CounterStart.h"

#include "engine/DateTimeFormat.h"
#include "engine/PatternEngine.h"

namespace bm {

std::string CounterStartText(
    const std::vector<std::string> &params, PatternEngine &engine,
    const std::string &format,
    std::initializer_list<std::pair<const char *, const char *>> defaults) {
  if (params.size() > 1) {
    const std::string &start = params[1];
    if (start.empty() || start[0] != '$')
      return start;
    std::string value;
    engine.Evaluate(value, -1, start, nullptr);
    return value;
  }
  std::string text = format;
  // Each replacement works on the text left by the one before, so the order of the defaults can
  // change the result.
  for (const auto &[token, value] : defaults)
    ReplaceAll(text, token, value);
  return text;
}

} // namespace bm
