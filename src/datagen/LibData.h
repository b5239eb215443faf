// LibData: one value of a value-library list per call ($Lib, $Library),
// random or sequential, optionally limited in length and filtered by an SQL
// condition that may refer to a value generated earlier in the document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class LibData : public ValueGenerator {
public:
  // Parameters: list, field ("Name"), maximum length (0: any), sequential
  // flag, condition.
  LibData(const std::vector<std::string> &params, PatternEngine &engine,
          std::string &errorText, int32_t &errorCode);

  void NextValue(std::string &out) override;

  // The condition with its first @'column' reference replaced by that
  // column's current value, single quotes in the value doubled so that it
  // stays one SQL text literal.
  std::string Condition() const;

private:
  PatternEngine &engine;
  std::string list;
  std::string field = "Name";
  int32_t maxLength = 0;
  int32_t sequential = 0;
  std::string condition;
  std::string::size_type referenceAt = std::string::npos;
  bool ready = false;
  std::string &errorText;
  int32_t &errorCode;
};

// "''" for every "'" of value.
std::string DoubleQuotes(const std::string &value);

} // namespace bm
