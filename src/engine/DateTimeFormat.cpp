/*
 * Converts between date or time texts and numbers by locating tokens in a format string. Reading
 * takes the characters at each token's position, so value and format must line up character by
 * character; writing replaces the tokens in a copy of the format. The string helpers also serve
 * callers that assemble the text themselves. "MM" is the month to the date routines and the
 * minutes to the time routines, so a format has to go to the matching one.
 */
#include "engine/DateTimeFormat.h"

#include <cctype>
#include <ctime>

#include "shared/NumberText.h"

namespace bm {
namespace {

constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR",
                                          "MAY", "JUN", "JUL", "AUG",
                                          "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kLowerMonths[12] = {"jan", "feb", "mar", "apr",
                                               "may", "jun", "jul", "aug",
                                               "sep", "oct", "nov", "dec"};

constexpr size_t npos = std::string_view::npos;

// The integer in value[pos, pos + width), read the C library's way; 0 when
// the token lies at or beyond the value's end.
int32_t FieldAt(std::string_view value, size_t pos, size_t width) {
  if (pos == npos || pos >= value.size())
    return 0;
  return ReadInt32(value.substr(pos, width));
}

// Compares three letters without regard to case, so "Mar" gives 3. A shorter or unknown name gives
// 0, the same as a missing token.
int32_t MonthFromName(std::string_view value, size_t pos) {
  if (pos == npos || pos >= value.size())
    return 0;
  std::string_view name = value.substr(pos, 3);
  if (name.size() < 3)
    return 0;
  for (int32_t m = 0; m < 12; ++m) {
    bool same = true;
    for (size_t k = 0; k < 3 && same; ++k)
      same = std::toupper(static_cast<unsigned char>(name[k])) == kMonths[m][k];
    if (same)
      return m + 1;
  }
  return 0;
}

// The value zero-padded to at least `width` digits, as "%0*d" writes it.
std::string Digits(int64_t value, int width) {
  // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude has no
  // signed form.
  std::string s = std::to_string(value < 0 ? 0 - static_cast<uint64_t>(value)
                                           : static_cast<uint64_t>(value));
  if (s.size() < static_cast<size_t>(width))
    s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  if (value < 0)
    s.insert(0, 1, '-');
  return s;
}

} // namespace

int32_t DaysInMonth(int32_t month) {
  switch (month) {
  case 2:
    return 28;
  case 4:
  case 6:
  case 9:
  case 11:
    return 30;
  default:
    return 31;
  }
}

std::string_view MonthName(int32_t month, bool upper) {
  if (month < 1 || month > 12)
    return {};
  return upper ? kMonths[month - 1] : kLowerMonths[month - 1];
}

bool HasLongYear(std::string_view format) {
  return format.find("YYYY") != npos;
}

DateValue ReadDate(std::string_view value, std::string_view format) {
  DateValue d;
  d.day = FieldAt(value, format.find("DD"), 2);
  // Digits take precedence: a month name is looked for only when the format has no "MM".
  size_t month = format.find("MM");
  if (month != npos) {
    d.month = FieldAt(value, month, 2);
  } else {
    size_t name = format.find("MON");
    if (name == npos)
      name = format.find("mon");
    d.month = MonthFromName(value, name);
  }
  size_t longYear = format.find("YYYY");
  size_t at = longYear != npos ? longYear : format.find("YY");
  if (at == npos || at >= value.size())
    return d; // the year reads as 0
  // With "C" and "YY" the digit counts centuries from 1900: C = 1 and YY = 05 give 5 + 100 + 1900
  // = 2005. Without "C", 29 becomes 2029 and 30 becomes 1930; a four-character year below 100 is
  // completed the same way, so 0025 reads as 2025. A long year beside a "C" is taken as it stands.
  int32_t y = FieldAt(value, at, longYear != npos ? 4 : 2);
  size_t century = format.find('C');
  if (century != npos) {
    if (longYear == npos)
      y += 100 * FieldAt(value, century, 1) + 1900;
  } else if (longYear == npos || y < 100) {
    y += y < 30 ? 2000 : 1900;
  }
  d.year = y;
  return d;
}

TimeValue ReadTime(std::string_view value, std::string_view format) {
  TimeValue t;
  t.hours = FieldAt(value, format.find("HH"), 2);
  t.minutes = FieldAt(value, format.find("MM"), 2);
  t.seconds = FieldAt(value, format.find("SS"), 2);
  return t;
}

// Years before 1900 give a negative number: 1850 gives 18 - 19 = -1.
int32_t CenturyDigit(int32_t year) { return year / 100 - 19; }

void ReplaceAll(std::string &text, std::string_view token,
                std::string_view value) {
  size_t at = text.find(token);
  while (at != npos) {
    text.replace(at, token.size(), value);
    // The search resumes behind the inserted text, so a value that contains the token is not
    // replaced again. The token must not be empty, since an empty one is found at every position
    // and the loop would not end.
    at = text.find(token, at + value.size());
  }
}

void WriteDigitsAt(std::string &text, size_t pos, int64_t value, int width) {
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value)
                         : static_cast<uint64_t>(value);
  // Digits are taken from the lowest up. One that falls past the end is dropped but still divided
  // out, so the others keep their places.
  for (int k = width - 1; k >= 0; --k) {
    size_t i = pos + static_cast<size_t>(k);
    if (i < text.size())
      text[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

void WriteDate(std::string_view format, const DateValue &date,
               std::string &out) {
  std::string text(format);
  if (HasLongYear(text))
    ReplaceAll(text, "YYYY", Digits(date.year, 4));
  else
    ReplaceAll(text, "YY", Digits(date.year % 100, 2));
  ReplaceAll(text, "MM", Digits(date.month, 2));
  ReplaceAll(text, "DD", Digits(date.day, 2));
  // "C" must be replaced before the month names go in, because "DEC" and "OCT" contain that
  // letter.
  ReplaceAll(text, "C", std::to_string(CenturyDigit(date.year)));
  if (date.month >= 1 && date.month <= 12) {
    ReplaceAll(text, "mon", MonthName(date.month, false));
    ReplaceAll(text, "MON", MonthName(date.month, true));
  }
  out.append(text);
}

void WriteTime(std::string_view format, const TimeValue &time,
               std::string &out) {
  std::string text(format);
  ReplaceAll(text, "HH", Digits(time.hours, 2));
  ReplaceAll(text, "MM", Digits(time.minutes, 2));
  ReplaceAll(text, "SS", Digits(time.seconds, 2));
  out.append(text);
}

void LocalNow(DateValue &date, TimeValue &time) {
  // A single clock reading serves both results, so date and time belong to the same instant even
  // around midnight.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts months from 0 and years from 1900.
  date = DateValue{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
  time = TimeValue{local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace bm
