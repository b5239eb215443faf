#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> SimpleGeneratorEntries() { return {}; }

} // namespace bm
