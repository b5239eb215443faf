/*
 * Picks one of two patterns by a random draw for each value and evaluates it in a sub-engine; when
 * the parameters are rejected, ready stays false and values are empty.
 */
#include "datagen/IfRData.h"

#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {

IfRData::IfRData(const std::vector<std::string> &params,
                 PatternEngine &engine, std::string &errorText,
                 int32_t &errorCode) {
  if (params.size() != 3) {
    errorText = "IfData: the function expects 3 parameters.";
    errorCode = 2000;
    return;
  }
  percentage = ReadInt64(params[0]);
  if (percentage < 0 || percentage > 100) {
    errorText = "IfRData: the first parameter must be between 0 and 100.";
    errorCode = 2001;
    return;
  }
  first = params[1];
  second = params[2];
  sub = engine.MakeSubEngine();
  ready = true;
}

IfRData::~IfRData() = default;

void IfRData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  // Percentage 0 never picks the first text and 100 always does; at 30, draws 0 to 29 pick it.
  bool firstText = ChoosesFirst(RandomBelow(99), percentage);
  sub->Evaluate(out, -1, firstText ? first : second, nullptr);
}

} // namespace bm
