// $RInt and $RFloat: random numbers between two bounds, formatted with a
// user-given printf-style format through the safe formatter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

struct CallArgs;
class PatternEngine;

void RIntFunction(const CallArgs &call, std::string &out);
void RFloatFunction(const CallArgs &call, std::string &out);

// A bound text of two or more characters that starts with $ is a pattern:
// its value replaces it in `scratch`, which is returned. Other texts are
// returned as they are.
std::string_view SubstituteBound(PatternEngine &engine, std::string_view text,
                                 std::string &scratch);

// Draws of the real-valued distributions, on the process-wide source.
double NormalDraw(double mean, double sigma);
double LinearDraw(double base, double span);

} // namespace bm
