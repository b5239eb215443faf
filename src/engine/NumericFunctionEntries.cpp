#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> NumericFunctionEntries() { return {}; }

} // namespace bm
