#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> ExampleGeneratorEntries() { return {}; }

} // namespace bm
