/*
 * Produces date and time texts: random values between two bounds, the current clock, or a given
 * value with its format. The random routines settle both bounds first (parameter, default text or
 * evaluated $ pattern), check each bound's length, read it into numbers, draw from the largest
 * unit down and write the result over a copy of the format. Evaluating a bound can replace the
 * working format, so reading and drawing must wait until both bounds are settled. When a bound or
 * format is rejected, the error goes to the engine and out stays empty.
 */
#include "engine/DateFunctions.h"

#include <vector>

#include "engine/DateTimeFormat.h"
#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

constexpr size_t npos = std::string::npos;

// An empty parameter counts as missing. The result is a view into params or the fallback, so it
// must not outlive them.
std::string_view FormatParam(const std::vector<std::string> &params, size_t i,
                             std::string_view fallback) {
  return i < params.size() && !params[i].empty() ? std::string_view(params[i])
                                                 : fallback;
}

// Bounds outside their ranges give limits of zero or below; those take no
// draw and give 0, so such bounds produce some text without an error.
int32_t Below(int32_t n) { return n > 0 ? RandomBelow(n) : 0; }

void SetFormat(const CallArgs &call, std::string_view format) {
  if (call.formatOut)
    call.formatOut->assign(format);
}

// A bound that starts with $ is a pattern; its evaluation reports its format
// into the working format (emptied first).
void SubstituteDateBound(PatternEngine &engine, std::string &bound,
                         std::string &working) {
  if (bound.empty() || bound[0] != '$')
    return;
  // Evaluate reads bound while it produces the value, so the result needs a string of its own
  // until the swap.
  std::string value;
  engine.Evaluate(value, -1, bound, &working);
  bound.swap(value);
}

std::string BoundError(const char *which, const char *kind,
                       std::string_view value, std::string_view format) {
  std::string text = "'";
  text += which;
  text += "' ";
  text += kind;
  text += " '";
  text += value;
  text += "' does not correspond to format '";
  text += format;
  text += "'";
  return text;
}

// Each token gives way to a text of its own width, so the bound keeps the format's length and can
// pass the later length check: "HH:MM" becomes "23:59" as the upper default.
std::string DefaultTimeBound(std::string_view format, const char *hours,
                             const char *minutes, const char *seconds) {
  std::string bound(format);
  ReplaceAll(bound, "HH", hours);
  ReplaceAll(bound, "MM", minutes);
  ReplaceAll(bound, "SS", seconds);
  ReplaceAll(bound, "sss", "000");
  return bound;
}

std::string DefaultDateBound(std::string_view format, const char *day,
                             const char *month, const char *year,
                             const char *shortYear, const char *name,
                             const char *upperName) {
  std::string bound(format);
  ReplaceAll(bound, "DD", day);
  ReplaceAll(bound, "MM", month);
  // The long year must go first: replaced as two short years, "YYYY" would come out as 7070
  // instead of 1970.
  ReplaceAll(bound, "YYYY", year);
  ReplaceAll(bound, "YY", shortYear);
  ReplaceAll(bound, "mon", name);
  ReplaceAll(bound, "MON", upperName);
  return bound;
}

} // namespace

void RTimeFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  PatternEngine &engine = call.engine;
  out.clear();
  std::string working(FormatParam(p, 0, kDefaultTimeFormat));
  std::string from = p.size() > 1 && !p[1].empty()
                         ? p[1]
                         : DefaultTimeBound(working, "00", "00", "00");
  std::string to = p.size() > 2 && !p[2].empty()
                       ? p[2]
                       : DefaultTimeBound(working, "23", "59", "59");
  SubstituteDateBound(engine, from, working);
  SubstituteDateBound(engine, to, working);
  // Fields are read at the position of their token in the format, so text and format must have the
  // same length. The format compared here may be one that a $ bound reported.
  if (from.size() != working.size()) {
    engine.SetError(300, BoundError("From", "time", from, working));
    return;
  }
  TimeValue f = ReadTime(from, working);
  if (to.size() != working.size()) {
    engine.SetError(301, BoundError("To", "time", to, working));
    return;
  }
  TimeValue t = ReadTime(to, working);
  // Reported before the token check below, so the caller gets the format even when error 302
  // follows.
  SetFormat(call, working);
  size_t amAt = working.find("AM"), msAt = working.find("sss"),
         secAt = working.find("SS"), minAt = working.find("MM"),
         hourAt = working.find("HH");
  if (hourAt == npos && minAt == npos && secAt == npos && msAt == npos) {
    engine.SetError(302,
                    "Incorrect or incomplete time format '" + working + "'");
    return;
  }
  int32_t hour, minutes, seconds;
  // In the lower bound's own hour the minutes start at its minute; in a later hour they are free.
  // From 08:45 to 10:00, hour 8 gives minutes 45 to 59 and hour 9 gives 0 to 59.
  if (f.hours < t.hours) {
    // The hour of the upper bound is never drawn.
    hour = f.hours + Below(t.hours - f.hours);
    minutes = hour != f.hours ? Below(60) : f.minutes + Below(60 - f.minutes);
  } else {
    // Equal or reversed hours stay in the lower bound's hour, and t.hours follows so that atUpper
    // can hold. The upper minute is left out when it is the later one: 10:15 to 10:20 gives
    // minutes 15 to 19.
    t.hours = f.hours;
    hour = f.hours;
    minutes = f.minutes < t.minutes ? f.minutes + Below(t.minutes - f.minutes)
                                    : f.minutes;
  }
  bool atUpper = hour == t.hours && minutes == t.minutes;
  if (hour == f.hours && minutes == f.minutes) {
    // The upper second limits the draw only when both bounds share hour and minute: 10:15:20 to
    // 10:15:50 gives k = 30 and seconds 20 to 49. Otherwise the draw runs from the lower second to
    // 59.
    int32_t k = atUpper && t.seconds > f.seconds ? t.seconds - f.seconds
                                                 : 60 - f.seconds;
    seconds = f.seconds + Below(k);
  } else {
    seconds = atUpper && t.seconds != 0 ? Below(t.seconds) : Below(60);
  }
  // The tokens are overwritten by texts of equal width, so positions found in working stay valid
  // in value.
  std::string value = working;
  if (amAt != npos) {
    value.replace(amAt, 2, RandomBelow(2) == 1 ? "AM" : "PM");
    hour %= 12;
    if (hour == 0)
      hour = 1;
  }
  if (msAt != npos)
    WriteDigitsAt(value, msAt, RandomBelow(1000), 3);
  if (secAt != npos)
    WriteDigitsAt(value, secAt, seconds, 2);
  if (minAt != npos)
    WriteDigitsAt(value, minAt, minutes, 2);
  if (hourAt != npos)
    WriteDigitsAt(value, hourAt, hour, 2);
  out.swap(value);
}

void RDateFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  PatternEngine &engine = call.engine;
  out.clear();
  // The declared format stays fixed for checking and reading the bounds; working, which a $ bound
  // may replace, shapes the output.
  const std::string format(FormatParam(p, 0, kDefaultDateFormat));
  std::string working = format;
  // A bound of one or two characters is treated like a missing one and gets the default text.
  std::string from =
      p.size() > 1 && p[1].size() > 2
          ? p[1]
          : DefaultDateBound(format, "01", "01", "1970", "70", "jan", "JAN");
  std::string to =
      p.size() > 2 && p[2].size() > 2
          ? p[2]
          : DefaultDateBound(format, "31", "12", "2050", "50", "dec", "DEC");
  SubstituteDateBound(engine, from, working);
  SubstituteDateBound(engine, to, working);
  if (from.size() != format.size()) {
    engine.SetError(200, BoundError("From", "date", from, format));
    return;
  }
  DateValue f = ReadDate(from, format);
  bool longYear = HasLongYear(format);
  if (to.size() != format.size()) {
    engine.SetError(201, BoundError("To", "date", to, format));
    return;
  }
  DateValue t = ReadDate(to, format);
  // Absent bounds get their numbers directly, because the default text need not read back to the
  // same year: under "YY" the 50 of 2050 would be read as 1950.
  if (p.size() < 3)
    t = DateValue{31, 12, 2050};
  if (p.size() < 2)
    f = DateValue{1, 1, 1970};
  SetFormat(call, format);
  // A token the format lacks reads as 0, so a bound taken from text needs day, month and year to
  // get past these checks.
  if (f.day < 1 || f.month < 1 || f.year < 1) {
    engine.SetError(204, "Could not recognize date format '" + working +
                             "' for 'from' date [" + from + "]");
    return;
  }
  if (t.day < 1 || t.month < 1 || t.year < 1) {
    engine.SetError(205, "Could not recognize date format '" + working +
                             "' for 'to' date [" + to + "]");
    return;
  }

  int32_t year, month;
  // Both end years can be drawn. The last year allows months 1 to t.month, years between allow all
  // twelve: from May 2020 to March 2022, 2021 gives 1 to 12 and 2022 gives 1 to 3.
  if (f.year < t.year) {
    year = f.year + Below(t.year - f.year + 1);
    if (year == f.year)
      // December is drawn in the first year only when the range starts
      // there.
      month = f.month == 12 ? 12 : f.month + Below(12 - f.month);
    else
      month = 1 + Below(t.month != 0 && year == t.year ? t.month : 12);
  } else {
    // Equal or reversed years stay in the start year. A later upper month is itself left out:
    // March to June gives 3 to 5.
    t.year = f.year;
    year = f.year;
    month = f.month < t.month ? f.month + Below(t.month - f.month) : f.month;
  }
  int32_t day;
  if (year == f.year && month == f.month) {
    // On the month's last day k is 0, and the bound of 1 keeps that day. February 29 gives k = -1,
    // for which Below adds 0, so the day stays 29.
    int32_t k = DaysInMonth(month) - f.day;
    day = f.day + Below(k == 0 ? 1 : k);
  } else if (year == t.year && month == t.month) {
    // Reached only when the years differ, since within one year the draw stops before t.month. The
    // upper day is included.
    day = 1 + Below(t.day);
  } else {
    day = 1 + Below(DaysInMonth(month));
  }

  std::string value = working;
  // This comes before any position is looked up, because a century can take two characters (1850
  // gives -1) and shift what follows. It also precedes the month names, as the C in "DEC" or "OCT"
  // would be replaced too.
  if (value.find('C') != npos)
    ReplaceAll(value, "C", std::to_string(CenturyDigit(year)));
  if (longYear) {
    size_t at = value.find("YYYY");
    if (at == npos) {
      engine.SetError(206, "Invalid long year in the date format '" + working +
                               "'");
      return;
    }
    WriteDigitsAt(value, at, year, 4);
  } else {
    size_t at = value.find("YY");
    if (at == npos) {
      engine.SetError(207, "Invalid short year in the date format '" +
                               working + "'");
      return;
    }
    WriteDigitsAt(value, at, year % 100, 2);
  }
  size_t monthAt = value.find("MM");
  if (monthAt != npos)
    WriteDigitsAt(value, monthAt, month, 2);
  size_t dayAt = value.find("DD");
  if (dayAt != npos)
    WriteDigitsAt(value, dayAt, day, 2);
  // A month read from digits can exceed 12; it has no name, so the name tokens then stay as they
  // are.
  if (month >= 1 && month <= 12) {
    ReplaceAll(value, "mon", MonthName(month, false));
    ReplaceAll(value, "MON", MonthName(month, true));
  }
  out.swap(value);
}

void TodayFunction(const CallArgs &call, std::string &out) {
  std::string_view format = FormatParam(call.params, 0, kDefaultDateFormat);
  DateValue date;
  TimeValue time;
  LocalNow(date, time);
  out.clear();
  WriteDate(format, date, out);
  SetFormat(call, format);
}

void NowFunction(const CallArgs &call, std::string &out) {
  std::string_view format = FormatParam(call.params, 0, kDefaultTimeFormat);
  DateValue date;
  TimeValue time;
  LocalNow(date, time);
  out.clear();
  WriteTime(format, time, out);
  SetFormat(call, format);
}

void DateFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  std::string_view value = p.empty() ? std::string_view() : p[0];
  std::string format(FormatParam(p, 1, kDefaultDateFormat));
  out.clear();
  if (!value.empty() && value[0] == '$') {
    // A nested date or time function's format replaces the declared one.
    std::string nested;
    call.engine.Evaluate(out, -1, value, &nested);
    // A pattern that reports no format leaves the declared one in force.
    if (!nested.empty())
      format.swap(nested);
  } else {
    out.assign(value);
  }
  SetFormat(call, format);
}

void TimeFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  out.assign(p.empty() ? std::string_view() : std::string_view(p[0]));
  SetFormat(call, FormatParam(p, 1, kDefaultTimeFormat));
}

} // namespace bm
