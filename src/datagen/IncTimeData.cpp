#include "datagen/IncTimeData.h"

#include <cstdio>

#include "datagen/CounterStart.h"
#include "engine/DateTimeFormat.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

std::string TwoDigits(int64_t v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

// Floor division, so that borrows of negative steps land in range.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

IncTimeData::IncTimeData(const std::vector<std::string> &params,
                         PatternEngine &engine, DBLink &, std::string &) {
  if (!params.empty() && !params[0].empty())
    format = params[0];
  std::string startText = CounterStartText(
      params, engine, format, {{"HH", "00"}, {"MM", "00"}, {"SS", "00"}});
  TimeValue t = ReadTime(startText, format);
  hours = t.hours;
  minutes = t.minutes;
  seconds = t.seconds;
  // The step is a 32-bit number, so adding it to a carried time of day
  // cannot overflow.
  if (params.size() > 2)
    step = ReadInt32(params[2]);
  if (params.size() > 3 && !params[3].empty())
    unit = params[3][0];
}

void IncTimeData::Advance() {
  switch (unit) {
  case 'H': hours += step; break;
  case 'M': minutes += step; break;
  case 'S': seconds += step; break;
  default: return; // any other unit never advances
  }
  // Carries run upwards; a negative step borrows the same way, so the time
  // stays a time of day.
  minutes += FloorDiv(seconds, 60);
  seconds -= FloorDiv(seconds, 60) * 60;
  hours += FloorDiv(minutes, 60);
  minutes -= FloorDiv(minutes, 60) * 60;
  hours -= FloorDiv(hours, 24) * 24;
}

void IncTimeData::NextValue(std::string &out) {
  bool twelveHour = format.find("AM") != std::string::npos;
  int64_t shown = hours;
  const char *meridiem = hours < 12 ? "AM" : "PM";
  if (twelveHour) {
    shown = hours % 12;
    if (shown == 0)
      shown = 12;
  }
  out = format;
  ReplaceAll(out, "HH", TwoDigits(shown));
  ReplaceAll(out, "MM", TwoDigits(minutes));
  ReplaceAll(out, "SS", TwoDigits(seconds));
  ReplaceAll(out, "sss", "000");
  ReplaceAll(out, "AM", meridiem);
  Advance();
}

} // namespace bm
