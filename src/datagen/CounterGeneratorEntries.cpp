#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> CounterGeneratorEntries() { return {}; }

} // namespace bm
