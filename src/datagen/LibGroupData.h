// LibGroupData: a random record of a value-library list ($LibGroup). The
// value is the record's first requested field; $Group reads the others of
// the same record through GetGroupValue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class LibGroupData : public ValueGenerator {
public:
  // Parameters: group number, list, then one or more field names.
  LibGroupData(const std::vector<std::string> &params, PatternEngine &engine,
               std::string &errorText, int32_t &errorCode);
  // Closes the shared library: the next library generator opens it again.
  ~LibGroupData() override;

  void NextValue(std::string &out) override;
  void GetGroupValue(std::string &out, int32_t index) override;

private:
  std::vector<std::vector<std::string>> columns;
  size_t row = 0;
  bool ready = false;
};

} // namespace bm
