// ExprValue: one typed operand of the expression evaluator, and the
// operations on such values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

enum class ValueKind { Integer = 0, Real = 1, Date = 2, Time = 3, String = 4 };

// Every value carries all fields; those its kind does not use are 0 or
// empty.
struct ExprValue {
  ValueKind kind = ValueKind::Integer;
  int32_t integer = 0; // also the truth value of logical results
  int32_t day = 0, month = 0, year = 0;
  int32_t hours = 0, minutes = 0, seconds = 0;
  double real = 0;
  bool longYear = false; // the date format contains "YYYY"
  std::string format;    // date or time format
  std::string text;      // source text (strings: without their quotes)

  // A literal token: a quoted string, an integer, a real, or (an integer
  // token that is not a number at all) a string.
  static ExprValue FromLiteral(std::string_view token);
  // A value the engine produced with its format: a date when the format
  // has a year, a time when it has another format, else a literal.
  static ExprValue FromEngine(std::string_view value, std::string_view format);

  // Appends the text form of the value.
  void AppendText(std::string &out) const;
};

enum class ExprOp {
  Add,
  Subtract,
  Multiply,
  Divide,
  And,
  Or,
  Less,
  LessEqual,
  Equal,
  NotEqual,
  Greater,
  GreaterEqual,
};

// The result of `left op right`.
ExprValue ApplyOperator(ExprOp op, const ExprValue &left,
                        const ExprValue &right);

// Changes the sign of an integer or a real; other kinds stay as they are.
void Negate(ExprValue &value);

// Date and time arithmetic on the fixed month lengths (no leap days).
void AddDays(ExprValue &date, int64_t days);
void AddSeconds(ExprValue &time, int64_t seconds);

} // namespace bm
