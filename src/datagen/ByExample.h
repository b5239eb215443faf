// ByExample ($ByExample): values of the same form as the sample values given
// as parameters. The forms are inferred once; each value evaluates one of
// them, chosen with equal chance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/PatternInference.h"
#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class ByExample final : public ValueGenerator {
public:
  ByExample(const std::vector<std::string> &params, PatternEngine &engine,
            std::string &errorText, int32_t &errorCode);
  void NextValue(std::string &out) override;

  const std::vector<std::string> &Patterns() const { return patterns; }

private:
  PatternEngine &engine;
  ExampleSet examples;
  std::vector<std::string> patterns;
};

} // namespace bm
