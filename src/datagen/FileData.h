// FileData ($File): whole lines of a text file, in order or at random,
// optionally evaluated as patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class FileData final : public ValueGenerator {
public:
  // Parameters: file path, sequential flag, evaluate flag.
  FileData(const std::vector<std::string> &params, PatternEngine &engine,
           std::string &errorText, int32_t &errorCode);
  ~FileData() override;

  void NextValue(std::string &out) override;

private:
  std::vector<std::string> lines;
  bool sequential = false;
  bool evaluate = false;
  uint32_t position = 0;
  bool ready = false;
  std::unique_ptr<PatternEngine> subEngine;
};

} // namespace bm
