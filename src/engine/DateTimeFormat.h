// The date and time format language shared by every part that writes or
// reads a date or time text: the tokens YYYY YY MM DD mon MON C (dates),
// HH MM SS sss AM (times); every other character stands for itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

inline constexpr std::string_view kDefaultDateFormat = "DD.MM.YYYY";
inline constexpr std::string_view kDefaultTimeFormat = "HH:MM:SS";

struct DateValue {
  int32_t day = 0, month = 0, year = 0;
};

struct TimeValue {
  int32_t hours = 0, minutes = 0, seconds = 0;
};

// Days of a month as the generators count them: February always has 28;
// a month outside 1..12 counts 31.
int32_t DaysInMonth(int32_t month);

// "JAN".."DEC" or "jan".."dec"; empty outside 1..12.
std::string_view MonthName(int32_t month, bool upper);

bool HasLongYear(std::string_view format); // contains "YYYY"

// Reads a date written in `format`: two characters at the first "DD" and
// "MM" (or the name at the first "MON"/"mon"), the year at "YYYY" or "YY"
// with the century rules (two-digit years below 30 are 20xx; with a "C" the
// digit at C gives the century). A missing token, or one at or beyond the
// value's end, reads as 0.
DateValue ReadDate(std::string_view value, std::string_view format);

// Reads hours, minutes and seconds at the first "HH", "MM" and "SS".
TimeValue ReadTime(std::string_view value, std::string_view format);

// Century digit of a year: 0 for 1900..1999, 1 for 2000..2099.
int32_t CenturyDigit(int32_t year);

// Replaces every token of `format` by the date's parts, zero-padded to
// their width (longer numbers keep all their digits) (the year at "YYYY",
// or at "YY" when the format has no "YYYY"; then "MM", "DD", "C", "mon",
// "MON"; names only for months 1..12) and appends the result to out.
void WriteDate(std::string_view format, const DateValue &date,
               std::string &out);

// Replaces every "HH", "MM" and "SS" by the time's parts; appends.
void WriteTime(std::string_view format, const TimeValue &time,
               std::string &out);

// Replaces every occurrence of token in text by value.
void ReplaceAll(std::string &text, std::string_view token,
                std::string_view value);

// Writes value as `width` decimal digits (zero-padded, the lowest digits of
// its magnitude) over text[pos...]; nothing is written past the end.
void WriteDigitsAt(std::string &text, size_t pos, int64_t value, int width);

// The current local date and time.
void LocalNow(DateValue &date, TimeValue &time);

} // namespace bm
