// FileGroupData ($FileGroup): lines of a text file split into fields; one
// field is the value, the others of the same line are served to $Group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class FileGroupData final : public ValueGenerator {
public:
  // Parameters: group, value column, file path, sequential flag, evaluate
  // flag, delimiter (default a tab).
  FileGroupData(const std::vector<std::string> &params, PatternEngine &engine,
                std::string &errorText, int32_t &errorCode);
  ~FileGroupData() override;

  void NextValue(std::string &out) override;
  void GetGroupValue(std::string &out, int32_t index) override;

  // Removes leading "(" and double quotes and trailing ")" and double
  // quotes, so ("; ") may be written for a delimiter holding a comma.
  static std::string DelimiterText(const std::string &given);

private:
  int32_t valueColumn = 0;
  std::vector<std::vector<std::string>> columns;
  bool sequential = false;
  bool evaluate = false;
  uint32_t position = 0;
  uint32_t currentRow = 0;
  bool ready = false;
  std::unique_ptr<PatternEngine> subEngine;
};

} // namespace bm
