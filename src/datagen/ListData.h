// ListData ($List): cycles through a list of items, or picks one by weights
// given as percentages; the chosen item is evaluated as a pattern.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class ListData final : public ValueGenerator {
public:
  ListData(const std::vector<std::string> &params, PatternEngine &engine,
           std::string &errorText, int32_t &errorCode);
  ~ListData() override;
  void NextValue(std::string &out) override;

  // The weighted choice for a draw r in 0..99 over cumulative weights.
  static size_t ChooseWeighted(const std::vector<uint16_t> &cumulative,
                               int r);
  const std::vector<uint16_t> &Cumulative() const { return cumulative; }

private:
  std::vector<std::string> items;
  bool sequential = false;
  size_t position = 0;
  std::vector<uint16_t> cumulative;
  std::unique_ptr<PatternEngine> sub;
};

} // namespace bm
