/*
 * Draws values from its own sub-engine and hands out only those that seen accepts as new, up to a
 * fixed number of tries per call.
 */
#include "datagen/UniqueData.h"

#include "engine/PatternEngine.h"

namespace bm {

UniqueData::UniqueData(const std::vector<std::string> &params,
                       PatternEngine &engine, std::string &errorText,
                       int32_t &errorCode) {
  if (params.size() != 1) {
    errorText = "UniqueData: the function expects single parameter.";
    errorCode = 2100;
    return;
  }
  pattern = params[0];
  sub = engine.MakeSubEngine();
  ready = true;
}

UniqueData::~UniqueData() = default;

void UniqueData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  std::string value;
  // Once a pattern with 3 possible values has given them all, each call spends 50 evaluations and
  // leaves out empty.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    sub->Evaluate(value, -1, pattern, nullptr);
    if (seen.Insert(value)) {
      out = std::move(value);
      return;
    }
  }
}

} // namespace bm
