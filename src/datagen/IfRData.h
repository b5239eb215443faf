// IfRData ($IfR): chooses between two patterns by chance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class IfRData final : public ValueGenerator {
public:
  IfRData(const std::vector<std::string> &params, PatternEngine &engine,
          std::string &errorText, int32_t &errorCode);
  ~IfRData() override;
  void NextValue(std::string &out) override;

  // Whether draw r (0..98) picks the first text at percentage p.
  static bool ChoosesFirst(int r, int64_t p) { return r + 1 <= p; }

private:
  bool ready = false;
  int64_t percentage = 0;
  std::string first, second;
  std::unique_ptr<PatternEngine> sub;
};

} // namespace bm
