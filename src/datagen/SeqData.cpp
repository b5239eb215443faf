/*
 * Holds one evaluated value and hands it out repeat times before evaluating the pattern again;
 * after a failed construction, calls give an empty string.
 */
#include "datagen/SeqData.h"

#include "shared/NumberText.h"
#include "engine/PatternEngine.h"

namespace bm {

SeqData::SeqData(const std::vector<std::string> &params, PatternEngine &engine,
                 std::string &errorText, int32_t &errorCode)
    : engine(engine) {
  if (params.size() < 2) {
    errorText = "SeqData: the function expects 2 parameters.";
    errorCode = 2300;
    return;
  }
  pattern = params[0];
  repeat = ReadInt64(params[1]);
  if (repeat <= 0)
    repeat = 1;
  ready = true;
}

void SeqData::NextValue(std::string &out) {
  if (!ready) {
    out.clear();
    return;
  }
  if (position == 0)
    engine.Evaluate(current, -1, pattern, nullptr);
  // With repeat 3, position goes 1, 2, 0, so calls 1, 4 and 7 evaluate.
  if (++position >= repeat)
    position = 0;
  out = current;
}

} // namespace bm
