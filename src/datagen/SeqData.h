// SeqData ($Seq): gives each value of a pattern a fixed number of times in a
// row, evaluating the pattern only when a new run starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class SeqData final : public ValueGenerator {
public:
  SeqData(const std::vector<std::string> &params, PatternEngine &engine,
          std::string &errorText, int32_t &errorCode);
  void NextValue(std::string &out) override;

private:
  PatternEngine &engine;
  bool ready = false;
  std::string pattern;
  std::string current;
  int64_t repeat = 1;
  int64_t position = 0;
};

} // namespace bm
