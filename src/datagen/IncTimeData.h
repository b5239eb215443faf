// IncTimeData ($IncTime): a time of day that advances by a step of hours,
// minutes or seconds on every value, wrapping at midnight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBLink;
class PatternEngine;

class IncTimeData final : public ValueGenerator {
public:
  IncTimeData(const std::vector<std::string> &params, PatternEngine &engine,
              DBLink &link, std::string &errorText);
  void NextValue(std::string &out) override;

private:
  void Advance();

  std::string format = "HH:MM:SS";
  int64_t hours = 0, minutes = 0, seconds = 0;
  int64_t step = 1;
  char unit = 'S';
};

} // namespace bm
