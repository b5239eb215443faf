/*
 * Turns a user-written format and one value into text without letting the user's format reach the
 * C library. Three entry points wrap an integer, real or text in a Value and pass it to Format,
 * which walks the format once, copying plain text and expanding %%. The first conversion that
 * ParseConversion accepts goes to AppendValue, which picks text, integer or real output by the
 * conversion letter and converts the value to suit. Numeric output mostly goes through snprintf
 * with a directive rebuilt by BuildDirective. Nothing is kept between calls, and results are
 * appended to out.
 */
#include "engine/SafeFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "shared/NumberText.h"

namespace bm {
namespace {

enum class Kind { Int, Real, Text };

// kind tells which of the other fields counts. text is only a view, so the caller's characters
// must outlive the call.
struct Value {
  Kind kind;
  int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// One parsed conversion: "%[flags][width][.precision][length]letter".
struct Conversion {
  std::string_view flags;
  // In width and precision -1 means not given, which is not the same as 0: "%.0s" writes nothing,
  // "%s" the whole text.
  int width = -1;
  int precision = -1;
  int bits = 32; // integer size the length modifier asks for
  char letter = 0;
  size_t end = 0; // index just past the letter
};

// Reads digits at i and moves i past them all, even once the value is over the cap, so that no
// leftover digit is taken for the letter. Growth stops above 1024, so n cannot overflow: 99999
// stops at 9999 and returns 1024. Without digits it returns 0, which makes "%.f" mean precision 0.
int ReadField(std::string_view fmt, size_t &i) {
  int64_t n = 0;
  while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
    if (n <= kSafeFormatMaxField)
      n = n * 10 + (fmt[i] - '0');
    ++i;
  }
  return n > kSafeFormatMaxField ? kSafeFormatMaxField : static_cast<int>(n);
}

bool IsIntLetter(char c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' ||
         c == 'X' || c == 'c';
}
bool IsRealLetter(char c) {
  return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' ||
         c == 'G' || c == 'a' || c == 'A';
}

// Parses the conversion starting at fmt[start] == '%'. False when it is not
// one this formatter feeds a value to (then it is copied as text).
bool ParseConversion(std::string_view fmt, size_t start, Conversion &conv) {
  size_t i = start + 1;
  size_t flagsBegin = i;
  while (i < fmt.size() && (fmt[i] == '-' || fmt[i] == '+' || fmt[i] == ' ' ||
                            fmt[i] == '#' || fmt[i] == '0'))
    ++i;
  conv.flags = fmt.substr(flagsBegin, i - flagsBegin);
  // The flag loop has already taken leading zeros, so "%05d" gives flag 0 and width 5.
  if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
    conv.width = ReadField(fmt, i);
  if (i < fmt.size() && fmt[i] == '.') {
    ++i;
    conv.precision = ReadField(fmt, i);
  }
  std::string_view rest = fmt.substr(i);
  // Longer modifiers must be tested before their one-letter beginnings; otherwise "ll" would be
  // read as l and the second l taken for the letter.
  if (rest.starts_with("I64")) {
    conv.bits = 64;
    i += 3;
  } else if (rest.starts_with("I32")) {
    i += 3;
  } else if (rest.starts_with("ll") || rest.starts_with("hh")) {
    conv.bits = rest[0] == 'l' ? 64 : 8;
    i += 2;
  } else if (!rest.empty() && (rest[0] == 'l' || rest[0] == 'h' ||
                               rest[0] == 'L' || rest[0] == 'j' ||
                               rest[0] == 'z' || rest[0] == 't' ||
                               rest[0] == 'q')) {
    // A plain l is the 32-bit long of the formats' home platform.
    conv.bits = rest[0] == 'l' ? 32 : rest[0] == 'h' ? 16 : 64;
    ++i;
  }
  if (i >= fmt.size())
    return false;
  conv.letter = fmt[i];
  conv.end = i + 1;
  return IsIntLetter(conv.letter) || IsRealLetter(conv.letter) ||
         conv.letter == 's';
}

int64_t AsInt(const Value &v) {
  switch (v.kind) {
  case Kind::Int:
    return v.integer;
  case Kind::Real:
    return TruncateToInt64(v.real);
  case Kind::Text:
    break;
  }
  return ReadInt64(v.text);
}

// An integer beyond 2^53 may be rounded here, since a double cannot hold each one exactly.
double AsReal(const Value &v) {
  switch (v.kind) {
  case Kind::Int:
    return static_cast<double>(v.integer);
  case Kind::Real:
    return v.real;
  case Kind::Text:
    break;
  }
  return ReadReal(v.text);
}

// Builds the C format for one sanitized conversion: only flags, capped
// fields, the given length and the letter.
size_t BuildDirective(const Conversion &conv, const char *length,
                      char *directive) {
  size_t n = 0;
  directive[n++] = '%';
  // Flags may repeat without limit in the input, so only the first 11 are kept. With fields capped
  // at 1024 the longest directive is 12 + 4 + 5 + 2 + 1 characters plus the terminator, 25 in all,
  // which fits the callers' 40 bytes.
  for (char f : conv.flags)
    if (n < 12)
      directive[n++] = f;
  if (conv.width >= 0)
    n += static_cast<size_t>(
        std::snprintf(directive + n, 8, "%d", conv.width));
  if (conv.precision >= 0)
    n += static_cast<size_t>(
        std::snprintf(directive + n, 9, ".%d", conv.precision));
  for (const char *p = length; *p; ++p)
    directive[n++] = *p;
  directive[n++] = conv.letter;
  directive[n] = '\0';
  return n;
}

// T must be the type that the directive makes printf read. snprintf returns the full length even
// when the buffer is too small, so a long result, such as width 1024, is printed a second time
// straight into out. The extra byte holds the terminator and is cut off again.
template <class T>
void AppendPrintf(std::string &out, const char *directive, T arg) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, directive, arg);
  if (n < 0)
    return;
  if (static_cast<size_t>(n) < sizeof buffer) {
    out.append(buffer, static_cast<size_t>(n));
    return;
  }
  size_t old = out.size();
  out.resize(old + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + old, static_cast<size_t>(n) + 1, directive, arg);
  out.resize(old + static_cast<size_t>(n));
}

// Precision cuts first, then width pads what is left; both count bytes. With "%5.2s", "abc"
// becomes three blanks and "ab".
void AppendText(const Conversion &conv, std::string_view text,
                std::string &out) {
  if (conv.precision >= 0 && text.size() > static_cast<size_t>(conv.precision))
    text = text.substr(0, static_cast<size_t>(conv.precision));
  size_t pad = conv.width > 0 && text.size() < static_cast<size_t>(conv.width)
                   ? static_cast<size_t>(conv.width) - text.size()
                   : 0;
  bool left = conv.flags.find('-') != std::string_view::npos;
  if (!left)
    out.append(pad, ' ');
  out.append(text);
  if (left)
    out.append(pad, ' ');
}

void AppendInteger(const Conversion &conv, int64_t v, std::string &out) {
  char directive[40];
  if (conv.letter == 'c') {
    BuildDirective(conv, "", directive);
    // %c keeps the low byte, whatever the length modifier: 321 becomes 65, "A".
    AppendPrintf(out, directive, static_cast<int>(static_cast<unsigned char>(v)));
    return;
  }
  bool isSigned = conv.letter == 'd' || conv.letter == 'i';
  // Shortcut for a bare 64-bit %lld or %I64d: the digits are the same as printf's, and no
  // narrowing is needed.
  if (isSigned && conv.flags.empty() && conv.width < 0 &&
      conv.precision < 0 && conv.bits == 64) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
    return;
  }
  // Narrow to the size the length modifier names, as printf would read it.
  switch (conv.bits) {
  case 8:
    v = isSigned ? int64_t{static_cast<int8_t>(v)}
               : int64_t{static_cast<uint8_t>(v)};
    break;
  case 16:
    v = isSigned ? int64_t{static_cast<int16_t>(v)}
               : int64_t{static_cast<uint16_t>(v)};
    break;
  case 32:
    v = isSigned ? int64_t{static_cast<int32_t>(v)}
               : int64_t{static_cast<uint32_t>(v)};
    break;
  default:
    break;
  }
  // The value already has its final size, so ll fits every case: -1 under %x was narrowed to
  // 4294967295 and prints ffffffff, not sixteen f's.
  BuildDirective(conv, "ll", directive);
  if (isSigned)
    AppendPrintf(out, directive, static_cast<long long>(v));
  else
    AppendPrintf(out, directive, static_cast<unsigned long long>(v));
}

void AppendValue(const Conversion &conv, const Value &value,
                 std::string &out) {
  if (conv.letter == 's') {
    char digits[40];
    switch (value.kind) {
    case Kind::Text:
      AppendText(conv, value.text, out);
      return;
    case Kind::Int: {
      auto r = std::to_chars(digits, digits + sizeof digits, value.integer);
      AppendText(conv, std::string_view(digits, r.ptr), out);
      return;
    }
    // Without a precision to_chars gives the shortest digits that read back as the same double, so
    // 0.1 prints as 0.1.
    case Kind::Real: {
      auto r = std::to_chars(digits, digits + sizeof digits, value.real);
      AppendText(conv, std::string_view(digits, r.ptr), out);
      return;
    }
    }
    return;
  }
  if (IsIntLetter(conv.letter)) {
    AppendInteger(conv, AsInt(value), out);
    return;
  }
  char directive[40];
  // The length modifier is dropped because AsReal gives a double; keeping an L would make printf
  // read a long double.
  BuildDirective(conv, "", directive);
  AppendPrintf(out, directive, AsReal(value));
}

void Format(std::string_view fmt, const Value &value, std::string &out) {
  bool used = false;
  size_t i = 0;
  while (i < fmt.size()) {
    size_t pct = fmt.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(fmt.substr(i));
      return;
    }
    out.append(fmt.substr(i, pct - i));
    if (pct + 1 < fmt.size() && fmt[pct + 1] == '%') {
      out.push_back('%');
      i = pct + 2;
      continue;
    }
    Conversion conv;
    // A rejected conversion does not use up the value: in "%p %d" the %p is copied and %d still
    // receives it.
    if (!used && ParseConversion(fmt, pct, conv)) {
      AppendValue(conv, value, out);
      used = true;
      i = conv.end;
      continue;
    }
    // Not fed: the % and what follows are copied as they stand.
    out.push_back('%');
    i = pct + 1;
  }
}

} // namespace

void SafeFormatInt(std::string_view fmt, int64_t value, std::string &out) {
  Value v{Kind::Int, 0, 0, {}};
  v.integer = value;
  Format(fmt, v, out);
}

void SafeFormatReal(std::string_view fmt, double value, std::string &out) {
  Value v{Kind::Real, 0, 0, {}};
  v.real = value;
  Format(fmt, v, out);
}

void SafeFormatText(std::string_view fmt, std::string_view value,
                    std::string &out) {
  Value v{Kind::Text, 0, 0, {}};
  v.text = value;
  Format(fmt, v, out);
}

} // namespace bm
