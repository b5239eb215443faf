#include "datagen/ExprEvaluator.h"

namespace bm {

// Placeholder until the evaluator lands: hands the text back unchanged.
int32_t ExprEvaluator::Evaluate(PatternEngine &, std::string_view text,
                                std::string &result, std::string &) {
  result.assign(text);
  return 0;
}

} // namespace bm
