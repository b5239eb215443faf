#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> LibraryGeneratorEntries() { return {}; }

} // namespace bm
