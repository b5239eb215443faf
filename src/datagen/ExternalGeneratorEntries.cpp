#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> ExternalGeneratorEntries() { return {}; }

} // namespace bm
