#include "datagen/IfData.h"

#include "datagen/ExprEvaluator.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"

namespace bm {

IfData::IfData(const std::vector<std::string> &params, PatternEngine &engine,
               std::string &errorText, int32_t &errorCode)
    : engine(engine) {
  if (params.size() != 3) {
    errorText = "IfData: the function expects 3 parameters.";
    errorCode = 2000;
    return;
  }
  condition = params[0];
  first = params[1];
  second = params[2];
  sub = engine.MakeSubEngine();
  ready = true;
}

IfData::~IfData() = default;

bool IfData::ChoosesFirst(std::string_view conditionResult) {
  return ReadInt64(conditionResult) > 0;
}

void IfData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  // The calculation's error code is not passed on: a condition that does
  // not parse simply reads as false. Errors that its operands raise in the
  // engine stand.
  engine.Evaluator().Calculate(lastCondition, condition, engine);
  sub->Evaluate(out, -1, ChoosesFirst(lastCondition) ? first : second,
                nullptr);
}

} // namespace bm
