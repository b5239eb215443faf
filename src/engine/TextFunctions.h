// The built-in text and miscellaneous functions: random text, case and
// length changes, second-stage evaluation and formatting, quoting, column
// substitution, group access, identifiers and spatial values.
#pragma once

#include <cstddef>
#include <string>

#include "engine/FunctionTable.h"
#include "engine/PatternScanner.h"

namespace bm {

// No text function builds a value longer than this.
inline constexpr size_t kMaxTextFunctionValue = kMaxValueLength;
// $Pattern inside $Pattern deeper than this yields "".
inline constexpr int kMaxPatternFunctionDepth = 64;
// $Geometry writes at most this many items.
inline constexpr int kMaxGeometryItems = 100000;

void FnRString(const CallArgs &call, std::string &out);
void FnText(const CallArgs &call, std::string &out);
void FnUpper(const CallArgs &call, std::string &out);
void FnLower(const CallArgs &call, std::string &out);
void FnTruncate(const CallArgs &call, std::string &out);
void FnPattern(const CallArgs &call, std::string &out);
void FnFormat(const CallArgs &call, std::string &out);
void FnQuote(const CallArgs &call, std::string &out);
void FnVariables(const CallArgs &call, std::string &out);
void FnGroup(const CallArgs &call, std::string &out);
void FnCall(const CallArgs &call, std::string &out);
void FnGuid(const CallArgs &call, std::string &out);
void FnGeometry(const CallArgs &call, std::string &out);
void FnGeography(const CallArgs &call, std::string &out);

} // namespace bm
