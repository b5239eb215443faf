#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> DateFunctionEntries() { return {}; }

} // namespace bm
