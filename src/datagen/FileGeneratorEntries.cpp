#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> FileGeneratorEntries() { return {}; }

} // namespace bm
