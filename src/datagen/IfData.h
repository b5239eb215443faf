// IfData ($If): chooses between two patterns by a condition expression that
// is evaluated afresh for every value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class IfData final : public ValueGenerator {
public:
  IfData(const std::vector<std::string> &params, PatternEngine &engine,
         std::string &errorText, int32_t &errorCode);
  ~IfData() override;
  void NextValue(std::string &out) override;

  // A condition result picks the first text when its leading integer is
  // above 0.
  static bool ChoosesFirst(std::string_view conditionResult);
  const std::string &LastCondition() const { return lastCondition; }

private:
  bool ready = false;
  std::string condition, lastCondition, first, second;
  PatternEngine &engine;
  std::unique_ptr<PatternEngine> sub;
};

} // namespace bm
