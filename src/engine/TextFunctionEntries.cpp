#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> TextFunctionEntries() { return {}; }

} // namespace bm
