#include "datagen/IncDateData.h"

#include <algorithm>
#include <limits>

#include "datagen/CounterStart.h"
#include "engine/DateTimeFormat.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

// Month lengths are only read for months 1 to 12; a month the start text
// did not name (0) counts 31 days.
int64_t Days(int64_t month) {
  return month >= 1 && month <= 12 ? DaysInMonth(static_cast<int32_t>(month))
                                   : 31;
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));
}

} // namespace

IncDateData::IncDateData(const std::vector<std::string> &params,
                         PatternEngine &engine, DBLink &, std::string &) {
  if (!params.empty() && !params[0].empty())
    format = params[0];
  std::string startText = CounterStartText(
      params, engine, format, {{"YYYY", "1970"}, {"DD", "01"}, {"MM", "01"}});
  DateValue d = ReadDate(startText, format);
  day = d.day;
  month = d.month;
  year = d.year;
  longYear = HasLongYear(format);
  if (params.size() > 2)
    step = ReadInt64(std::string_view(params[2]));
  step = std::clamp<int64_t>(step, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
  if (params.size() > 3 && !params[3].empty())
    unit = params[3][0];
}

// A negative step moves backwards: months below 1 borrow from the year and
// days below 1 from the month before.
void IncDateData::Borrow() {
  if (month < 1 && unit != 'D') {
    int64_t m = month - 1;
    int64_t back = (-m + 11) / 12;
    year -= back;
    month += back * 12;
  }
  while (day < 1) {
    if (month >= 1 && month <= 12) {
      --month;
      if (month < 1) {
        month = 12;
        --year;
      }
    }
    day += Days(month);
    // Large negative steps jump whole years at a time.
    if (day < -365 * 400) {
      int64_t years = -day / 365;
      year -= years;
      day += years * 365;
    }
  }
}

void IncDateData::Advance() {
  switch (unit) {
  case 'D': day += step; break;
  case 'M': month += step; break;
  case 'Y': year += step; break;
  default: return; // any other unit never advances
  }
  if (step < 0)
    Borrow();
  auto carryMonths = [&] {
    if (month > 12) {
      year += (month - 1) / 12;
      month = (month - 1) % 12 + 1;
    }
  };
  carryMonths();
  int64_t length = Days(month);
  if (day > length) {
    month += (day - 1) / length;
    day = (day - 1) % length + 1;
  }
  carryMonths();
}

void IncDateData::NextValue(std::string &out) {
  out.clear();
  DateValue d{Clamp32(day), Clamp32(month), Clamp32(year)};
  WriteDate(format, d, out);
  Advance();
}

} // namespace bm
