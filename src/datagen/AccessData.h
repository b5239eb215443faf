// AccessData ($MSAccess): the distinct values of a column of a desktop
// database file, drawn at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class AccessData final : public ValueGenerator {
public:
  // Parameters: file, table, column.
  AccessData(const std::vector<std::string> &params, std::string &errorText,
             int32_t &errorCode);

  void NextValue(std::string &out) override;

  // name as [name] (a "]" inside doubled), unless it is empty or already
  // begins with "[".
  static std::string Bracketed(const std::string &name);

private:
  std::vector<std::string> values;
};

} // namespace bm
