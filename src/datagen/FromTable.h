// FromTable ($Table): the distinct non-null values of one column of a table,
// on the engine's link or a data source of the call's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBLink;

class FromTable final : public ValueGenerator {
public:
  // Parameters: table, column, sequential (a number: nonzero is true),
  // condition, data source, user, password.
  FromTable(const std::vector<std::string> &params, DBLink &link,
            std::string &errorText, int32_t &errorCode);

  void NextValue(std::string &out) override;

private:
  std::vector<std::string> values;
  bool sequential = false;
  uint32_t position = 0;
};

} // namespace bm
