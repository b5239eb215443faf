/*
 * Turns the sample values into patterns once, in the constructor, and has the pattern engine
 * evaluate one of them for each value. The engine is held by reference, so it must outlive the
 * generator.
 */
#include "datagen/ByExample.h"

#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {

ByExample::ByExample(const std::vector<std::string> &params,
                     PatternEngine &engine, std::string &errorText,
                     int32_t &errorCode)
    : engine(engine) {
  if (params.empty()) {
    errorText = "ByExample: the function expects at least one parameters.";
    errorCode = 2900;
    return;
  }
  examples.examples = params;
  BuildShapes(examples);
  for (const ExampleShape &shape : examples.shapes)
    patterns.push_back(RenderShape(shape));
}

void ByExample::NextValue(std::string &out) {
  out.clear();
  // Without patterns the value stays empty, and RandomBelow is not called with 0.
  if (patterns.empty())
    return;
  size_t i = static_cast<size_t>(
      RandomBelow(static_cast<int32_t>(patterns.size())));
  engine.Evaluate(out, -1, patterns[i], nullptr);
}

} // namespace bm
