#include "engine/PatternScanner.h"

namespace bm {

// Placeholder until the pattern syntax lands: the pattern is its own value.
void ScanPattern(PatternEngine &, std::string_view pattern, std::string &out,
                 std::string *) {
  out.append(pattern);
}

} // namespace bm
