/*
 * Builds typed operands from literal text or engine output, combines them with an operator and
 * turns the result back into text. FromLiteral and FromEngine choose the kind, ApplyOperator takes
 * two finished values and returns a new one, and AppendText writes it. The left operand's kind
 * decides how an operator behaves, and an arithmetic pairing without a rule of its own returns the
 * left operand and reports no error. Date and time steps work on a copy, which keeps the format it
 * is later written with.
 */
#include "datagen/ExprValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/DateTimeFormat.h"
#include "shared/NumberText.h"

namespace bm {
namespace {

// Integers are 32-bit and wrap on overflow, as two's-complement hardware
// would; the arithmetic is done unsigned so that it is defined.
int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Years saturate at the 32-bit limits instead of wrapping, so a very large step cannot turn a far
// future year into a negative one.
int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Callers compute in 64 bits, where a sum, difference or product of two 32-bit integers fits, and
// the narrowing happens here: 2147483647 + 1 becomes -2147483648.
ExprValue MakeInteger(int64_t v) {
  ExprValue r;
  r.integer = Wrap(v);
  return r;
}

ExprValue MakeReal(double v) {
  ExprValue r;
  r.kind = ValueKind::Real;
  r.real = v;
  return r;
}

// A quoted string contributes the number read from its text, so 1.5 + '2' is 3.5; a date or a time
// contributes 0, its unused real field.
double AsNumber(const ExprValue &v) {
  return v.kind == ValueKind::Integer ? static_cast<double>(v.integer) : v.real;
}

struct Order {
  bool less = false, equal = false, greater = false;
};

template <class T> Order CompareTuple(T a, T b) {
  return Order{a < b, a == b, b < a};
}

Order CompareReal(double a, double b) {
  // A comparison with a value that is not a number counts as greater and as
  // equal.
  if (std::isnan(a) || std::isnan(b))
    return Order{false, true, true};
  return Order{a < b, a == b, a > b};
}

// The left kind selects the fields compared, and the right value is read through the same fields
// even when its kind differs. An integer compared with a date therefore meets the date's unused
// integer field, 0.
Order Compare(const ExprValue &l, const ExprValue &r) {
  switch (l.kind) {
  case ValueKind::Integer:
    if (r.kind == ValueKind::Real)
      return CompareReal(static_cast<double>(l.integer), r.real);
    return CompareTuple(l.integer, r.integer);
  case ValueKind::Real:
    return CompareReal(l.real, AsNumber(r));
  case ValueKind::Date:
    if (l.year != r.year)
      return CompareTuple(l.year, r.year);
    if (l.month != r.month)
      return CompareTuple(l.month, r.month);
    return CompareTuple(l.day, r.day);
  case ValueKind::Time:
    if (l.hours != r.hours)
      return CompareTuple(l.hours, r.hours);
    if (l.minutes != r.minutes)
      return CompareTuple(l.minutes, r.minutes);
    return CompareTuple(l.seconds, r.seconds);
  case ValueKind::String: {
    // The order follows the C library's current collation locale, so it can differ from byte
    // order.
    int c = std::strcoll(l.text.c_str(), r.text.c_str());
    return Order{c < 0, c == 0, c > 0};
  }
  }
  return Order{};
}

bool IsValidDate(const ExprValue &d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.month);
}

// Expects days >= 0. Whole years come off first, then months are borrowed one by one: 5 March 2021
// less 400 days gives day -395, one year back leaves -30, February adds 28 and January 31, ending
// on 29 January 2020.
void SubtractDays(ExprValue &d, int64_t days) {
  int64_t day = d.day - days;
  int64_t month = d.month, year = d.year;
  // On a valid date a whole year of fixed month lengths is 365 days.
  if (day <= 0 && IsValidDate(d)) {
    int64_t years = -day / 365;
    year -= years;
    day += years * 365;
  }
  while (day <= 0) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    day += DaysInMonth(static_cast<int32_t>(month));
  }
  d.day = static_cast<int32_t>(day);
  d.month = static_cast<int32_t>(month);
  d.year = ClampToInt32(year);
}

// An estimate with 365 days to a year and 30.5 to a month, the fraction dropped: 1 March minus 1
// January gives 61. It is not the inverse of AddDays, which walks the real month lengths.
int64_t DayDifference(const ExprValue &a, const ExprValue &b) {
  return (int64_t{a.year} - b.year) * 365 +
         static_cast<int64_t>((int64_t{a.month} - b.month) * 30.5) +
         (int64_t{a.day} - b.day);
}

// Rounds down for a positive divisor, where C++ division rounds towards zero: -1 by 60 gives -1,
// so the remainder left after borrowing is never negative.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

} // namespace

ExprValue ExprValue::FromLiteral(std::string_view t) {
  ExprValue v;
  if (t.size() > 1 && t[0] == '\'') {
    v.kind = ValueKind::String;
    std::string_view inner = t.substr(1);
    if (!inner.empty() && inner.back() == '\'')
      inner.remove_suffix(1);
    v.text.assign(inner);
    // The numeric readings are kept beside the text because And, Or and real arithmetic use those
    // fields even on a string.
    v.integer = ReadInt32(inner);
    v.real = ReadReal(inner);
    return v;
  }
  v.text.assign(t);
  if (t.find('.') == std::string_view::npos &&
      t.find('e') == std::string_view::npos) {
    v.integer = ReadInt32(t);
    // A zero may be a real 0 or a failed reading, so the first character after blanks and signs
    // decides: "-0" stays an integer, "abc" becomes a string. An empty token stays the integer 0.
    if (v.integer == 0 && !t.empty()) {
      size_t i = t.find_first_not_of(" -+");
      if (i != std::string_view::npos && !(t[i] >= '0' && t[i] <= '9'))
        v.kind = ValueKind::String;
    }
    return v;
  }
  v.kind = ValueKind::Real;
  v.real = ReadReal(t);
  return v;
}

ExprValue ExprValue::FromEngine(std::string_view value,
                                std::string_view format) {
  if (format.empty())
    return FromLiteral(value);
  ExprValue v;
  if (format.find("YY") != std::string_view::npos) {
    v.kind = ValueKind::Date;
    DateValue d = ReadDate(value, format);
    v.day = d.day;
    v.month = d.month;
    v.year = d.year;
    v.longYear = HasLongYear(format);
  } else {
    v.kind = ValueKind::Time;
    TimeValue t = ReadTime(value, format);
    v.hours = t.hours;
    v.minutes = t.minutes;
    v.seconds = t.seconds;
  }
  v.format.assign(format);
  v.text.assign(value);
  return v;
}

void ExprValue::AppendText(std::string &out) const {
  char buffer[64];
  switch (kind) {
  case ValueKind::Integer: {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, integer);
    out.append(buffer, r.ptr);
    return;
  }
  case ValueKind::Real: {
    // %g keeps six significant digits, so 1234567.0 is written as 1.23457e+06.
    int n = std::snprintf(buffer, sizeof buffer, "%g", real);
    if (n > 0)
      out.append(buffer, static_cast<size_t>(n));
    return;
  }
  case ValueKind::Date:
    // Written from the fields, not from text, which still holds the value as it was before any
    // arithmetic.
    WriteDate(format, DateValue{day, month, year}, out);
    return;
  case ValueKind::Time:
    WriteTime(format, TimeValue{hours, minutes, seconds}, out);
    return;
  case ValueKind::String:
    out.append(text);
    return;
  }
}

void AddDays(ExprValue &d, int64_t days) {
  // The smallest 64-bit number has no positive counterpart, so it is replaced by the largest one
  // before the sign is changed.
  if (days < 0) {
    // Adding a negative count goes back in time.
    SubtractDays(d, days == std::numeric_limits<int64_t>::min()
                        ? std::numeric_limits<int64_t>::max()
                        : -days);
    return;
  }
  int64_t day = int64_t{d.day} + days;
  int64_t month = d.month, year = d.year;
  if (IsValidDate(d)) {
    // Subtracting 1 first keeps the remainder in 1 to 365: 1 January plus 365 gives day 366, hence
    // one year and day 1. It also keeps the month loop below short for huge counts.
    int64_t years = (day - 1) / 365;
    year += years;
    day -= years * 365;
  }
  while (day > DaysInMonth(static_cast<int32_t>(month))) {
    day -= DaysInMonth(static_cast<int32_t>(month));
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  d.day = static_cast<int32_t>(day);
  d.month = static_cast<int32_t>(month);
  d.year = ClampToInt32(year);
}

// Carries run from seconds to minutes to hours, and the hour wraps within the day without touching
// a date. 23:59:30 plus 45 gives 00:00:15; 00:00:10 minus 20 borrows a minute and then an hour,
// giving 23:59:50.
void AddSeconds(ExprValue &t, int64_t n) {
  int64_t s = int64_t{t.seconds} + n;
  int64_t m = t.minutes, h = t.hours;
  if (s >= 60) {
    m += s / 60;
    s %= 60;
  } else if (s < 0) {
    int64_t borrow = FloorDiv(s, 60); // negative
    m += borrow;
    s -= borrow * 60;
  }
  if (m >= 60) {
    h += m / 60;
    m %= 60;
  } else if (m < 0) {
    int64_t borrow = FloorDiv(m, 60);
    h += borrow;
    m -= borrow * 60;
  }
  if (h > 23)
    h %= 24;
  else if (h < 0)
    h -= FloorDiv(h, 24) * 24;
  t.seconds = static_cast<int32_t>(s);
  t.minutes = static_cast<int32_t>(m);
  t.hours = static_cast<int32_t>(h);
}

void Negate(ExprValue &v) {
  if (v.kind == ValueKind::Integer)
    v.integer = Wrap(-int64_t{v.integer});
  else if (v.kind == ValueKind::Real)
    v.real = -v.real;
}

ExprValue ApplyOperator(ExprOp op, const ExprValue &l, const ExprValue &r) {
  const bool rInt = r.kind == ValueKind::Integer;
  const bool rReal = r.kind == ValueKind::Real;
  switch (op) {
  case ExprOp::Add:
    switch (l.kind) {
    case ValueKind::Integer:
      if (rInt)
        return MakeInteger(int64_t{l.integer} + r.integer);
      if (rReal)
        return MakeReal(l.integer + r.real);
      if (r.kind == ValueKind::Date || r.kind == ValueKind::Time) {
        ExprValue moved = r;
        if (r.kind == ValueKind::Date)
          AddDays(moved, l.integer);
        else
          AddSeconds(moved, l.integer);
        return moved;
      }
      return l;
    case ValueKind::Real:
      return MakeReal(l.real + AsNumber(r));
    case ValueKind::Date:
    case ValueKind::Time:
      if (rInt) {
        ExprValue moved = l;
        if (l.kind == ValueKind::Date)
          AddDays(moved, r.integer);
        else
          AddSeconds(moved, r.integer);
        return moved;
      }
      return l;
    case ValueKind::String:
      return l;
    }
    return l;
  case ExprOp::Subtract:
    switch (l.kind) {
    case ValueKind::Integer:
      if (rInt)
        return MakeInteger(int64_t{l.integer} - r.integer);
      if (rReal)
        return MakeReal(l.integer - r.real);
      return l;
    case ValueKind::Real:
      return MakeReal(l.real - AsNumber(r));
    case ValueKind::Date:
      if (r.kind == ValueKind::Date)
        return MakeInteger(DayDifference(l, r));
      if (rInt) {
        ExprValue moved = l;
        // Widened before negation, because the smallest 32-bit integer cannot be negated in 32
        // bits.
        AddDays(moved, -int64_t{r.integer});
        return moved;
      }
      return l;
    case ValueKind::Time:
      if (rInt) {
        ExprValue moved = l;
        AddSeconds(moved, -int64_t{r.integer});
        return moved;
      }
      return l;
    case ValueKind::String:
      return l;
    }
    return l;
  case ExprOp::Multiply:
    if (l.kind == ValueKind::Integer) {
      if (rInt)
        return MakeInteger(int64_t{l.integer} * r.integer);
      if (rReal)
        return MakeReal(l.integer * r.real);
      return l;
    }
    if (l.kind == ValueKind::Real)
      return MakeReal(l.real * AsNumber(r));
    return l;
  case ExprOp::Divide:
    if (l.kind == ValueKind::Integer) {
      if (rInt) {
        // Division by zero is no error: 7 / 0 gives 7, and the real branches below do likewise.
        if (r.integer == 0)
          return l;
        // Truncates towards zero, so -7 / 2 is -3. In 64 bits the smallest integer divided by -1
        // is defined, and it wraps back to itself.
        return MakeInteger(int64_t{l.integer} / r.integer);
      }
      if (rReal)
        return MakeReal(r.real == 0 ? static_cast<double>(l.integer)
                                    : l.integer / r.real);
      return l;
    }
    if (l.kind == ValueKind::Real) {
      double d = AsNumber(r);
      return d == 0 ? l : MakeReal(l.real / d);
    }
    return l;
  case ExprOp::And:
  case ExprOp::Or: {
    // Both operands are already computed, so nothing is short-circuited. Truth is read from and
    // written to the integer field alone; the copy keeps the left operand's other fields.
    ExprValue result = l;
    bool truth = op == ExprOp::And ? (l.integer != 0 && r.integer != 0)
                                   : (l.integer != 0 || r.integer != 0);
    result.integer = truth ? 1 : 0;
    return result;
  }
  default:
    break;
  }
  Order o = Compare(l, r);
  bool truth = false;
  switch (op) {
  case ExprOp::Less:
    truth = o.less;
    break;
  case ExprOp::LessEqual:
    // Derived by negation, so a NaN, which counts as both greater and equal, fails <= and passes
    // >=.
    truth = !o.greater;
    break;
  case ExprOp::Equal:
    truth = o.equal;
    break;
  case ExprOp::NotEqual:
    truth = !o.equal;
    break;
  case ExprOp::Greater:
    truth = o.greater;
    break;
  case ExprOp::GreaterEqual:
    truth = !o.less;
    break;
  default:
    break;
  }
  return MakeInteger(truth ? 1 : 0);
}

} // namespace bm
