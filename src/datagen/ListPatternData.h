// ListPatternData ($ListPattern): a pool of distinct values drawn once from a
// pattern, served at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class ListPatternData final : public ValueGenerator {
public:
  ListPatternData(const std::vector<std::string> &params,
                  PatternEngine &engine, std::string &errorText,
                  int32_t &errorCode);
  void NextValue(std::string &out) override;

  const std::vector<std::string> &Pool() const { return pool; }

  static constexpr int64_t kMaxPool = 1000000;

private:
  std::vector<std::string> pool;
};

} // namespace bm
