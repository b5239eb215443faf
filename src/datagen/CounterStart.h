// The start text shared by the date and time counters.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace bm {

class PatternEngine;

// The counter's start: the second parameter (evaluated by `engine` when it
// begins with "$"), else `format` with each token replaced by its default
// value, in the order given.
std::string CounterStartText(
    const std::vector<std::string> &params, PatternEngine &engine,
    const std::string &format,
    std::initializer_list<std::pair<const char *, const char *>> defaults);

} // namespace bm
