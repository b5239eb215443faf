// The date and time functions: $RDate and $RTime draw between two bounds,
// $Today and $Now read the clock, $Date and $Time declare the format of a
// value. Each reports its value's format through the call's formatOut.
#pragma once

#include <string>

namespace bm {

struct CallArgs;

void RDateFunction(const CallArgs &call, std::string &out);
void RTimeFunction(const CallArgs &call, std::string &out);
void TodayFunction(const CallArgs &call, std::string &out);
void NowFunction(const CallArgs &call, std::string &out);
void DateFunction(const CallArgs &call, std::string &out);
void TimeFunction(const CallArgs &call, std::string &out);

} // namespace bm
