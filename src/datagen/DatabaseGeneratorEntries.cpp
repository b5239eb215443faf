#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> DatabaseGeneratorEntries() { return {}; }

} // namespace bm
