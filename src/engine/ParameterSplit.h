// Splitting the parameter text of a function call into its parameters.
// Generator classes that take nested calls apart use the same rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Index of the ")" that closes the "(" at text[open] (nested parentheses
// counted), or npos when the text ends first.
size_t FindClosingParenthesis(std::string_view text, size_t open);

// Splits `inner`, the text between a call's outer parentheses, into params
// (whose old entries are replaced). A "," outside inner parentheses ends a
// parameter; each parameter is trimmed of spaces, and one that is longer than
// two characters and wrapped in "(" ")" loses that pair, except the last. A
// last parameter is added only when its text is not empty before trimming,
// so "a," gives one parameter, "" none and " " one empty parameter.
void SplitParameters(std::string_view inner, std::vector<std::string> &params);

} // namespace bm
