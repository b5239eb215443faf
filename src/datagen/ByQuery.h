// ByQuery ($Query): the first column of any statement, on the engine's link
// or a data source of the call's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBLink;
class PatternEngine;

class ByQuery final : public ValueGenerator {
public:
  // Parameters: query (evaluated first when it starts with $), sequential
  // flag, data source, user, password.
  ByQuery(const std::vector<std::string> &params, PatternEngine &engine,
          DBLink &link, std::string &errorText, int32_t &errorCode);

  void NextValue(std::string &out) override;

private:
  std::vector<std::string> values;
  bool sequential = false;
  uint32_t position = 0;
};

} // namespace bm
