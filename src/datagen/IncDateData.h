// IncDateData ($IncDate): a calendar date that advances by a step of days,
// months or years on every value (every February has 28 days).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBLink;
class PatternEngine;

class IncDateData final : public ValueGenerator {
public:
  IncDateData(const std::vector<std::string> &params, PatternEngine &engine,
              DBLink &link, std::string &errorText);
  void NextValue(std::string &out) override;

private:
  void Advance();
  void Borrow();

  std::string format = "DD.MM.YYYY";
  int64_t year = 0, month = 0, day = 0;
  bool longYear = true;
  int64_t step = 1;
  char unit = 'D';
};

} // namespace bm
