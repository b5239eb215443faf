/*
 * Ties function names to the text functions that serve them and hands the table out as a span over
 * static storage, valid for the whole run; "variables" and "vars" share one function.
 */
#include "engine/FunctionTable.h"

#include "engine/TextFunctions.h"

namespace bm {
namespace {

constexpr FunctionEntry kEntries[] = {
    {"rstring", FnRString},   {"text", FnText},
    {"upper", FnUpper},       {"lower", FnLower},
    {"truncate", FnTruncate}, {"pattern", FnPattern},
    {"format", FnFormat},     {"quote", FnQuote},
    {"variables", FnVariables}, {"vars", FnVariables},
    {"group", FnGroup},       {"call", FnCall},
    {"guid", FnGuid},         {"geometry", FnGeometry},
    {"geography", FnGeography},
};

} // namespace

std::span<const FunctionEntry> TextFunctionEntries() { return kEntries; }

} // namespace bm
