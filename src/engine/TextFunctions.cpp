/*
 * Builds the values of the text functions that patterns can call. Each function takes its
 * parameters from call.params and replaces the content of out; many report a wrong call through
 * the engine's SetError and leave out empty. Parameters that hold patterns go through the engine's
 * Evaluate, while numbers are read directly from the parameter text. Random values come from the
 * shared source in Random.h, so adding, removing or reordering draws changes what a given seed
 * produces. The spatial functions share one path: a point function draws, ShapePoints collects and
 * orders, JoinPoints writes.
 */
#include "engine/TextFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/PhraseSource.h"
#include "engine/Random.h"
#include "engine/SafeFormat.h"
#include "shared/TextCase.h"

namespace bm {
namespace {

// Evaluates into a string of its own, for callers that still have to work on the result before
// they fill out.
std::string Value(PatternEngine &engine, std::string_view pattern) {
  std::string v;
  engine.Evaluate(v, -1, pattern, nullptr);
  return v;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  // Only two operands of the same sign can overflow, so the sign of a tells which limit to return.
  if (__builtin_add_overflow(a, b, &sum))
    return a < 0 ? std::numeric_limits<int64_t>::min()
                 : std::numeric_limits<int64_t>::max();
  return sum;
}

bool IsAlnum(char c) {
  // The cast matters: the C character functions are undefined for negative values, which a plain
  // char above 127 may have.
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

struct Point {
  int x, y;      // whole part
  int xf, yf;    // thousandths (planar points leave them 0)
  // The thousandths take the sign of the whole part: x = -5 with xf = 250 is -5.25, matching the
  // text "-5.250". A whole part of 0 therefore counts as positive.
  double X() const { return x + (x < 0 ? -xf : xf) / 1000.0; }
  double Y() const { return y + (y < 0 ? -yf : yf) / 1000.0; }
};

// Orders the corners of a ring counter-clockwise around their centre, so
// that the ring never crosses itself.
void OrderRing(std::vector<Point> &ring) {
  // The ring must not be empty, since the centre is the mean of its corners. Sorting by rising
  // atan2 angle runs counter-clockwise from the negative x axis; corners at equal angles keep the
  // order in which they were drawn.
  double cx = 0, cy = 0;
  for (const Point &p : ring) {
    cx += p.X();
    cy += p.Y();
  }
  cx /= static_cast<double>(ring.size());
  cy /= static_cast<double>(ring.size());
  std::stable_sort(ring.begin(), ring.end(), [&](const Point &a, const Point &b) {
    return std::atan2(a.Y() - cy, a.X() - cx) <
           std::atan2(b.Y() - cy, b.X() - cx);
  });
}

std::string PlanarText(const Point &p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string Thousandths(int whole, int frac) {
  char buf[32];
  // The fraction is padded to three digits, so 7 thousandths print as .007 and not as .7.
  snprintf(buf, sizeof buf, "%d.%03d", whole, frac);
  return buf;
}

std::string GeographicText(const Point &p) {
  return Thousandths(p.x, p.xf) + " " + Thousandths(p.y, p.yf);
}

std::string JoinPoints(const std::vector<Point> &points,
                       std::string (*text)(const Point &),
                       const char *separator) {
  std::string s;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i)
      s += separator;
    s += text(points[i]);
  }
  return s;
}

// The points of one shape; a polygon's ring is ordered and closed.
std::vector<Point> ShapePoints(int shape, Point (*draw)()) {
  // Indexed by shape like kShapeWords, so both tables must keep the same order. A polygon ends up
  // with five points, as its first corner is repeated to close the ring after sorting; closing it
  // earlier would let the sort move the repeat.
  static const int kCorners[] = {1, 2, 4};
  std::vector<Point> points;
  for (int i = 0; i < kCorners[shape]; ++i)
    points.push_back(draw());
  if (shape == 2) {
    OrderRing(points);
    points.push_back(points.front());
  }
  return points;
}

Point PlanarPoint() {
  Point p{};
  p.x = RandomBelow(100);
  p.y = RandomBelow(100);
  return p;
}

// Longitude from -179.998 to 179.998, latitude from -89.998 to 89.998.
Point GeographicPoint() {
  Point p{};
  p.x = RandomBelow(359) - 179;
  p.xf = RandomBelow(999);
  p.y = RandomBelow(179) - 89;
  p.yf = RandomBelow(999);
  return p;
}

const char *const kShapeWords[] = {"POINT", "LINESTRING", "POLYGON"};

} // namespace

void FnRString(const CallArgs &call, std::string &out) {
  const auto &p = call.params;
  out.clear();
  if (p.size() < 2)
    return;
  // Lengths beyond the cap would be cut to it anyway; capping first keeps
  // the span of the draw from overflowing.
  constexpr int64_t kCap = int64_t(kMaxTextFunctionValue);
  int64_t min = std::clamp<int64_t>(ReadInt64(p[0]), 0, kCap);
  // The lower bound is min, so a maximum below the minimum is raised to it and the length is then
  // fixed.
  int64_t max = std::clamp<int64_t>(ReadInt64(p[1]), min, kCap);
  int64_t upper = p.size() > 2 ? ReadInt64(p[2]) : 5;
  int64_t blank = p.size() > 3 ? ReadInt64(p[3]) : 5;
  int64_t punct = p.size() > 4 ? ReadInt64(p[4]) : 0;
  // The draw d lies in 0..99, so saturated sums compare as the true ones.
  const int64_t toBlank = SaturatingAdd(punct, blank);
  const int64_t toUpper = SaturatingAdd(toBlank, upper);
  // The + 1 makes max itself reachable. Equal bounds take no draw.
  int64_t length = max > min ? min + RandomBelow64(max - min + 1) : min;
  out.reserve(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i) {
    int d = RandomBelow(100);
    if (d < punct)
      out.push_back(".,?!"[RandomBelow(4)]);
    else if (d < toBlank)
      out.push_back(' ');
    else
      out.push_back(
          static_cast<char>((d < toUpper ? 'A' : 'a') + RandomBelow(26)));
  }
}

void FnText(const CallArgs &call, std::string &out) {
  const auto &p = call.params;
  int64_t n = p.empty() ? 128 : ReadInt64(p[0]);
  // Only the upper end is capped here; Generate handles zero and negative lengths by returning an
  // empty text, and it also clears out.
  n = std::min<int64_t>(n, int64_t(kMaxTextFunctionValue));
  std::string_view language = p.size() > 1 ? std::string_view(p[1]) : "EN";
  auto &source = call.engine.Extension<PhraseSource>(call.engine.phrases);
  source.Generate(out, n, language, call.engine.LibraryPath());
}

void FnUpper(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.empty())
    return;
  // Straight into out: its storage is reused from call to call.
  call.engine.Evaluate(out, -1, call.params[0], nullptr);
  for (char &c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void FnLower(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.empty())
    return;
  call.engine.Evaluate(out, -1, call.params[0], nullptr);
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void FnTruncate(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.size() != 2) {
    call.engine.SetError(106, "Truncate: parameter list must contain 2 items.");
    return;
  }
  int64_t n = ReadInt64(call.params[1]);
  if (n <= 0) {
    call.engine.SetError(
        107, "Truncate: string size must be positive integer value.");
    return;
  }
  call.engine.Evaluate(out, -1, call.params[0], nullptr);
  // Cuts by bytes; a value that is already short enough stays as it is. Comparing as unsigned is
  // sound because n is positive here.
  if (static_cast<uint64_t>(n) < out.size())
    out.resize(static_cast<size_t>(n));
}

void FnPattern(const CallArgs &call, std::string &out) {
  // A value that evaluates to a $Pattern of itself would recurse forever.
  static int depth = 0;
  out.clear();
  if (call.params.size() != 1 || depth >= kMaxPatternFunctionDepth)
    return;
  ++depth;
  // Two stages: the first evaluation yields text, which the second evaluates as a pattern in its
  // turn.
  std::string first = Value(call.engine, call.params[0]);
  call.engine.Evaluate(out, -1, first, nullptr);
  --depth;
}

void FnFormat(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.size() != 2)
    return;
  std::string v = Value(call.engine, call.params[0]);
  std::string_view fmt = call.params[1];
  size_t percent = fmt.find('%');
  // A format without a conversion is the whole result, and the evaluated value is not used.
  if (percent == std::string_view::npos) {
    out.assign(fmt);
    return;
  }
  char letter = 0;
  // The first letter after the first % decides how the value is read, skipping flags, width and
  // precision: "%5.2f" finds f.
  for (size_t i = percent + 1; i < fmt.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(fmt[i]))) {
      letter = fmt[i];
      break;
    }
  // The test for 0 is needed because strchr also finds the terminator. Letters not handled here
  // pass the value as text, and SafeFormat converts it if the conversion is numeric, as for %e.
  if (letter && std::strchr("dulxI", letter))
    SafeFormatInt(fmt, ReadInt32(v), out);
  else if (letter == 'f')
    SafeFormatReal(fmt, ReadReal(v), out);
  else
    SafeFormatText(fmt, v, out);
}

void FnQuote(const CallArgs &call, std::string &out) {
  const auto &p = call.params;
  out.clear();
  if (p.empty())
    return;
  char q = '\'';
  std::string v = Value(call.engine, p[0]);
  if (p.size() == 3 && !p[2].empty())
    q = p[2][0];
  bool quoted = true;
  if (p.size() >= 2 && !p[1].empty()) {
    int32_t t = ReadInt32(p[1]);
    // The type may be a number or a name. A nonzero number leaves the value bare when it lies in
    // one of the listed ranges, so 11 is bare and 12 is quoted. When the number reads as 0, the
    // parameter is compared with the type names, ignoring case.
    if (t != 0) {
      quoted = !((t >= 2 && t <= 11) || (t >= 91 && t <= 93) ||
                 (t >= -7 && t <= -5));
    } else {
      static const char *const kUnquoted[] = {
          "integer", "decimal", "numeric", "smallint", "float", "real",
          "bigint",  "tinyint", "bit",     "double",   "date",  "time"};
      for (const char *name : kUnquoted)
        if (EqualsIgnoringCase(p[1], name))
          quoted = false;
    }
  }
  if (quoted)
    out = q + v + q;
  else
    out = std::move(v);
}

void FnVariables(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.empty()) {
    call.engine.SetError(108, "Variables: parameter list must contain 1 item.");
    return;
  }
  // The parameters are joined with commas again, so that text containing commas is scanned as one
  // piece. Substituted values go to out and not back into text, so an @ or # inside a column value
  // is not expanded.
  std::string text;
  for (size_t i = 0; i < call.params.size(); ++i) {
    if (i)
      text += ',';
    text += call.params[i];
  }
  const PatternEngine &engine = call.engine;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '@' && i + 1 < text.size()) {
      char next = text[i + 1];
      if (std::isdigit(static_cast<unsigned char>(next))) {
        size_t j = i + 1;
        uint64_t number = 0;
        while (j < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[j]))) {
          // Stops the number from growing past any overflow while j still skips all its digits.
          if (number < 1000000000)
            number = number * 10 + uint64_t(text[j] - '0');
          ++j;
        }
        // Columns count from 1 in the text and from 0 in the engine. A number out of range, such
        // as @0, adds nothing.
        if (number >= 1 && number <= engine.ColumnCount())
          out += engine.ColumnValue(size_t(number - 1));
        i = j;
      } else if (next == '\'') {
        size_t close = text.find('\'', i + 2);
        size_t end = close == std::string::npos ? text.size() : close;
        std::string name = text.substr(i + 2, end - (i + 2));
        size_t column = 0;
        // The column may belong to another engine, so its value is read from the holder that
        // ResolveColumn returns. An unknown name is written back with its quotes; a missing
        // closing quote makes the name run to the end of the text.
        if (const PatternEngine *holder = engine.ResolveColumn(name, column))
          out += holder->ColumnValue(column);
        else
          out += "@'" + name + "'";
        i = close == std::string::npos ? text.size() : close + 1;
      } else {
        // Any other @ is dropped along with the letters and digits right after it, so "@abc-"
        // leaves "-". An @ at the very end is copied.
        size_t j = i + 1;
        while (j < text.size() && IsAlnum(text[j]))
          ++j;
        i = j;
      }
    } else if (c == '#' && i + 1 < text.size() && IsAlnum(text[i + 1])) {
      size_t j = i + 1;
      while (j < text.size() && IsAlnum(text[j]))
        ++j;
      i = j;
    } else {
      out.push_back(c);
      ++i;
    }
  }
}

void FnGroup(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.size() != 2) {
    call.engine.SetError(102, "Group: parameter list must contain 2 items.");
    return;
  }
  int32_t group = ReadInt32(call.params[0]);
  int32_t field = ReadInt32(call.params[1]);
  // The first generator with a matching groupId answers; later ones with the same id are not
  // asked.
  for (size_t i = 0; i < call.engine.GeneratorCount(); ++i) {
    ValueGenerator *g = call.engine.Generator(i);
    if (g->groupId == group) {
      g->GetGroupValue(out, field);
      return;
    }
  }
  call.engine.SetError(101, "Group: specified group " + std::to_string(group) +
                                " not found.");
}

void FnCall(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.size() != 1)
    call.engine.SetError(600, "Function $Call expects one paremeter.");
  else
    call.engine.SetError(
        601, "Call: named generators do not passed to pattern engine.");
}

void FnGuid(const CallArgs &, std::string &out) {
  std::array<unsigned, 16> bytes;
  // Takes the low 8 bits of a 15-bit draw from the shared source, so a fixed seed repeats the same
  // identifiers.
  for (unsigned &b : bytes)
    b = static_cast<unsigned>(RandomDraw()) & 0xFF;
  bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4: random
  bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 digit groups.
    if (i == 4 || i == 6 || i == 8 || i == 10)
      out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0xF]);
  }
}

void FnGeometry(const CallArgs &call, std::string &out) {
  out.clear();
  if (call.params.size() > 1) {
    call.engine.SetError(
        400, "Function $Geometry expects not more than one parameter.");
    return;
  }
  int64_t n = call.params.empty() ? 1 : ReadInt64(call.params[0]);
  if (n <= 0) {
    // Reading params[0] is valid here: without a parameter n is 1, so this branch needs one.
    call.engine.SetError(401, "Geometry: parameter '" + call.params[0] +
                                  "' is incorrect, expects positive integer.");
    return;
  }
  n = std::min<int64_t>(n, kMaxGeometryItems);
  // Drawn once, before the loop, because the items of a MULTI value must all have the same shape.
  int shape = RandomBelow(3);
  std::string items;
  for (int64_t i = 0; i < n; ++i) {
    if (i)
      items += ", ";
    std::string points =
        JoinPoints(ShapePoints(shape, PlanarPoint), PlanarText, ", ");
    // A polygon is a list of rings, hence the second pair of brackets. One point gives POINT(3 4);
    // two give MULTIPOINT((3 4), (5 6)).
    items += shape == 2 ? "((" + points + "))" : "(" + points + ")";
  }
  if (n > 1)
    out = std::string("MULTI") + kShapeWords[shape] + "(" + items + ")";
  else
    out = kShapeWords[shape] + items;
}

void FnGeography(const CallArgs &call, std::string &out) {
  out.clear();
  if (!call.params.empty()) {
    call.engine.SetError(500, "Function $Geography has no parameters.");
    return;
  }
  int shape = RandomBelow(3);
  std::string points =
      JoinPoints(ShapePoints(shape, GeographicPoint), GeographicText, ",");
  out = kShapeWords[shape];
  out += shape == 2 ? "((" + points + "))" : "(" + points + ")";
}

} // namespace bm
