#include "datagen/ListPatternData.h"

#include <algorithm>
#include <unordered_set>

#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {

ListPatternData::ListPatternData(const std::vector<std::string> &params,
                                 PatternEngine &engine,
                                 std::string &errorText, int32_t &errorCode) {
  if (params.size() != 2) {
    errorText = "ListPatternData: the function expects 2 parameters.";
    errorCode = 2800;
    return;
  }
  int64_t count = ReadInt64(params[0]);
  if (count <= 0) {
    errorText = "ListPatternData: expects positive integer as 1st parameter.";
    errorCode = 2801;
    return;
  }
  // A pool larger than this would only exhaust memory; such counts are
  // served by the largest pool.
  count = std::min<int64_t>(count, kMaxPool);
  // A hash set finds repeats; the pool keeps the order of discovery.
  std::unordered_set<std::string> seen;
  std::string value;
  for (int64_t i = 0; i < count; ++i) {
    bool added = false;
    for (int attempt = 0; attempt < 20 && !added; ++attempt) {
      engine.Evaluate(value, -1, params[1], nullptr);
      if (seen.insert(value).second) {
        pool.push_back(value);
        added = true;
      }
    }
    if (!added) {
      errorText = "ListPatternData: could not generate unique value.";
      errorCode = 2802;
      return;
    }
  }
}

void ListPatternData::NextValue(std::string &out) {
  if (pool.empty()) {
    out.clear();
    return;
  }
  out = pool[static_cast<size_t>(
      RandomBelow(static_cast<int32_t>(std::min<size_t>(pool.size(), INT32_MAX))))];
}

} // namespace bm
