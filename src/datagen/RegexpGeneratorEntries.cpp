#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> RegexpGeneratorEntries() { return {}; }

} // namespace bm
