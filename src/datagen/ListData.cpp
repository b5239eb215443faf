#include "datagen/ListData.h"

#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {

ListData::ListData(const std::vector<std::string> &params,
                   PatternEngine &engine, std::string &errorText,
                   int32_t &errorCode) {
  if (params.size() < 2) {
    errorText = "ListData: the function expects at least 2 parameters.";
    errorCode = 2200;
    return;
  }
  sequential = ReadFlag(params[0]);
  if (sequential) {
    items.assign(params.begin() + 1, params.end());
  } else {
    // Pairs (item, weight); an unpaired last parameter is dropped. The sums
    // are kept in 16 bits, as weights are percentages.
    uint16_t sum = 0;
    for (size_t k = 1; k + 1 < params.size(); k += 2) {
      items.push_back(params[k]);
      // The weight wraps to 16 bits before it is added, so a huge one
      // cannot overflow the sum.
      sum = static_cast<uint16_t>(
          sum + static_cast<uint16_t>(ReadInt64(params[k + 1])));
      cumulative.push_back(sum);
    }
  }
  sub = engine.MakeSubEngine();
}

ListData::~ListData() = default;

size_t ListData::ChooseWeighted(const std::vector<uint16_t> &cumulative,
                                int r) {
  for (size_t j = 1; j < cumulative.size(); ++j)
    if (cumulative[j - 1] <= r && r < cumulative[j])
      return j;
  return 0;
}

void ListData::NextValue(std::string &out) {
  out.clear();
  if (!sub || items.empty())
    return;
  size_t chosen;
  if (sequential) {
    chosen = position;
    if (++position >= items.size())
      position = 0;
  } else {
    chosen = ChooseWeighted(cumulative, RandomBelow(100));
  }
  sub->Evaluate(out, -1, items[chosen], nullptr);
}

} // namespace bm
