// UniqueData ($Unique): a pattern's values without repeats for as long as
// the generator lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datagen/DigestSet.h"
#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;

class UniqueData final : public ValueGenerator {
public:
  UniqueData(const std::vector<std::string> &params, PatternEngine &engine,
             std::string &errorText, int32_t &errorCode);
  ~UniqueData() override;
  void NextValue(std::string &out) override;

  static constexpr int kAttempts = 50;

private:
  bool ready = false;
  std::string pattern;
  DigestSet seen;
  std::unique_ptr<PatternEngine> sub;
};

} // namespace bm
