/*
 * Expands a pattern into text in a single left-to-right pass, appending to the caller's string.
 * Lists and optional parts recurse through ScanPattern on that same string, while function calls
 * go to DispatchFunction and return their value in a per-depth frame. Group capture, columns and
 * the error pair live in the engine, so nested scans share them with the scan around them. Most
 * errors are recorded there and the scan goes on, so callers must read the error pair and not
 * judge by the text. Nesting depth is counted per thread across engines.
 */
#include "engine/PatternScanner.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "engine/FunctionTable.h"
#include "engine/ParameterSplit.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

// Size of the stack buffer through which ClassRun appends letters and digits.
constexpr size_t kChunk = 2048;

// Every character with its own case in Scanner::Run must be listed here, or Literal would copy it
// as ordinary text whenever it follows an ordinary character.
constexpr std::array<bool, 256> MakeSpecialTable() {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("\\AaNX<[()#@$"))
    t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecialTable();

// Scratch of one nesting level for function calls: the parameter list and
// the value are kept between calls so that their storage is reused.
struct CallFrame {
  std::vector<std::string> params;
  std::string value;
};

// Nesting depth of the scan in progress on this thread (all engines count:
// a sub-engine's evaluation runs on the same stack).
thread_local int nesting = 0;
// Holds pointers so that a CallFrame stays at its address when a deeper call grows the vector
// while an outer call still uses its own frame.
thread_local std::vector<std::unique_ptr<CallFrame>> framePool;

CallFrame &FrameAt(int depth) {
  while (framePool.size() <= static_cast<size_t>(depth))
    framePool.push_back(std::make_unique<CallFrame>());
  return *framePool[static_cast<size_t>(depth)];
}

// Reads a run of decimal digits at pattern[i], saturating far above any
// count that could be produced.
uint64_t ReadDigits(std::string_view p, size_t &i) {
  uint64_t n = 0;
  while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
    // Below 2^60, n * 10 + 9 still fits in 64 bits. Beyond that, digits are consumed but no longer
    // counted, so the caller still finds the character after the number.
    if (n < (uint64_t{1} << 60))
      n = n * 10 + static_cast<uint64_t>(p[i] - '0');
    ++i;
  }
  return n;
}

// A value in [0, n) for any positive bound.
uint64_t DrawBelow(uint64_t n) {
  // Bounds that fit a positive int32_t take the 32-bit draw. Which source is used affects the
  // sequence a fixed seed produces.
  if (n <= 0x7FFFFFFF)
    return static_cast<uint64_t>(RandomBelow(static_cast<int32_t>(n)));
  return static_cast<uint64_t>(RandomBelow64(static_cast<int64_t>(n)));
}

class Scanner {
public:
  // out may already hold text from an enclosing scan, so the group mark starts at its current end:
  // a ")" without "(" captures only what this scan has added.
  Scanner(PatternEngine &engine, std::string_view pattern, std::string &out,
          std::string *formatOut)
      : engine(engine), p(pattern), out(out), formatOut(formatOut),
        groupMark(out.size()) {}

  void Run() {
    // Each handler leaves pos on the last character it consumed and the loop steps past it. A
    // handler that leaves pos at or beyond the end finishes the scan.
    for (pos = 0; pos < p.size(); ++pos) {
      char c = p[pos];
      switch (c) {
      case '\\':
        // The next character, whatever it is, stands for itself.
        if (pos + 1 < p.size())
          out.push_back(p[++pos]);
        break;
      case 'A':
      case 'a':
      case 'N':
      case 'X':
        ClassRun(c);
        break;
      case '<':
        List();
        break;
      case '[':
        Optional();
        break;
      case '(':
        // Only the position is noted; the group's text goes to out like any other. In "(NN)-#" the
        // ")" captures the two digits and # repeats them, giving for example "42-42".
        groupMark = out.size();
        break;
      case ')':
        // assign throws when the start lies past the end of out, hence the clamp.
        engine.groupCapture.assign(out, std::min(groupMark, out.size()));
        break;
      case '#':
        if (HasRoom(engine.groupCapture.size()))
          out.append(engine.groupCapture);
        break;
      case '@':
        Column();
        break;
      case '$':
        if (!Call())
          return;
        break;
      default:
        Literal();
        break;
      }
    }
  }

private:
  // Copies the run of ordinary characters that starts at pos in one step.
  void Literal() {
    size_t end = pos + 1;
    // The cast matters where char is signed: bytes above 127 would otherwise index before the
    // table.
    while (end < p.size() && !kSpecial[static_cast<unsigned char>(p[end])])
      ++end;
    out.append(p.substr(pos, end - pos));
    pos = end - 1;
  }

  bool HasRoom(uint64_t more) {
    // more is compared with the limit first, so that the subtraction cannot wrap around. On false
    // the error is already set and the caller just leaves its text out.
    if (more <= kMaxValueLength && out.size() <= kMaxValueLength - more)
      return true;
    engine.SetError(kErrorValueTooLong,
                    "Pattern: value would exceed " +
                        std::to_string(kMaxValueLength) + " characters.");
    return false;
  }

  // Count of a class letter's run from the repeater after it; leaves pos on
  // the repeater's last character.
  uint64_t RepeatCount() {
    // At least one character must follow the "{" for p[i] below to exist. A "{" that ends the
    // pattern is left in place and later copied as text.
    if (pos + 1 >= p.size() || p[pos + 1] != '{' || pos + 3 > p.size())
      return 1;
    size_t i = pos + 2;
    bool exact = false;
    if (p[i] == '=') {
      exact = true;
      ++i;
    }
    uint64_t n = ReadDigits(p, i);
    if (i < p.size() && p[i] == '}') {
      pos = i;
      if (exact)
        return n;
      // "N{3}" means one to three digits, where "N{=3}" means exactly three; a count of zero
      // yields nothing and draws nothing.
      return n == 0 ? 0 : 1 + DrawBelow(n);
    }
    if (i < p.size() && (p[i] == ':' || p[i] == ';')) {
      ++i;
      uint64_t m = ReadDigits(p, i);
      pos = i;
      if (i >= p.size() || p[i] != '}')
        return 1;
      // Here n is the first bound and m the second: "{2:5}" gives 2 + DrawBelow(4), so 2 to 5.
      // When the second is not larger, the first is the exact count.
      return m > n ? n + DrawBelow(m - n + 1) : n;
    }
    engine.SetError(105, "Incorrect repeater value.");
    pos = i;
    return 1;
  }

  void ClassRun(char letter) {
    const uint64_t requested = RepeatCount();
    // The whole run is refused when it does not fit, never shortened.
    if (requested == 0 || !HasRoom(requested))
      return;
    uint64_t count = requested;
    try {
      if (letter == 'X') {
        size_t old = out.size();
        out.resize(old + count);
        char *d = out.data() + old;
        for (uint64_t k = 0; k < count; ++k) {
          int v = RandomBelow(16);
          // Maps 0-9 to digits and 10-15 to A-F: 11 becomes 'A' + 1, "B".
          d[k] = static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10);
        }
        return;
      }
      char base = letter == 'N' ? '0' : letter;
      int32_t range = letter == 'N' ? 10 : 26;
      char chunk[kChunk];
      // Reserving everything first means that a failed allocation happens before any character is
      // added, so out is unchanged when the catch below reports it.
      out.reserve(out.size() + count);
      while (count > 0) {
        size_t n = count < kChunk ? static_cast<size_t>(count) : kChunk;
        for (size_t k = 0; k < n; ++k)
          chunk[k] = static_cast<char>(base + RandomBelow(range));
        out.append(chunk, n);
        count -= n;
      }
    } catch (const std::bad_alloc &) {
      engine.SetError(kErrorValueTooLong, "Pattern: no memory for a run of " +
                                              std::to_string(requested) +
                                              " characters.");
    }
  }

  // Evaluates a nested pattern straight onto the end of out, as a full
  // evaluation with no column would; its format is handed on only when
  // the caller keeps the text.
  void Nested(std::string_view inner, std::string &format) {
    engine.ClearError();
    ScanPattern(engine, inner, out, &format);
  }

  void KeepFormat(const std::string &format) {
    // An empty format does not erase one kept earlier, so plain text in a list leaves the format
    // of a preceding part standing.
    if (formatOut && !format.empty())
      *formatOut = format;
  }

  void List() {
    size_t begin = pos + 1;
    // The first ">" ends the list, whether or not it is escaped or belongs to an inner list.
    size_t end = p.find('>', begin);
    std::string_view body =
        p.substr(begin, end == std::string_view::npos ? p.size() - begin
                                                      : end - begin);
    size_t bars = 0;
    for (char c : body)
      bars += c == '|';
    // Without a closing > the text after the last | is not an item.
    size_t items = end == std::string_view::npos ? bars : bars + 1;
    pos = end == std::string_view::npos ? p.size() : end;
    if (items == 0) {
      engine.SetError(104, "List: <...> list is empty.");
      return;
    }
    size_t chosen = static_cast<size_t>(
        RandomBelow(static_cast<int32_t>(items > 0x7FFFFFFF ? 0x7FFFFFFF
                                                            : items)));
    size_t start = 0;
    // chosen never exceeds the number of bars, so each find succeeds. For "a|b|c" and chosen 1,
    // start becomes 2 and the item is "b".
    for (size_t k = 0; k < chosen; ++k)
      start = body.find('|', start) + 1;
    size_t stop = body.find('|', start);
    std::string_view item = body.substr(
        start, stop == std::string_view::npos ? body.size() - start
                                              : stop - start);
    std::string format;
    Nested(item, format);
    KeepFormat(format);
  }

  void Optional() {
    size_t end = pos + 1;
    // A backslash before "]" keeps it inside. Without a closing "]" the rest of the pattern is the
    // optional part.
    while (end < p.size() && !(p[end] == ']' && p[end - 1] != '\\'))
      ++end;
    std::string_view inner = p.substr(pos + 1, end - pos - 1);
    pos = end;
    // The inner text is evaluated every time, so generators inside it
    // advance whether or not the text is kept.
    size_t before = out.size();
    std::string format;
    Nested(inner, format);
    // Drawn after the evaluation, so both outcomes consume the same random draws. Dropping cuts
    // out back to its old length, but a group captured inside stays available to #.
    if (RandomBelow(2) == 1)
      KeepFormat(format);
    else
      out.resize(before);
  }

  void Column() {
    size_t columns = engine.ColumnCount();
    // Enclosing engines count here, while columns covers this engine alone: references by name may
    // reach outward, references by number may not.
    if (!engine.HasColumns()) {
      engine.SetError(700, "Column: definitions are not present.");
      return;
    }
    size_t i = pos + 1;
    // "@@" asks for the previous value. Evaluate stores a result only after its scan, so a column
    // that names itself reads its last result with "@" and the one before with "@@".
    bool previous = i < p.size() && p[i] == '@';
    if (previous)
      ++i;
    if (i >= p.size()) {
      engine.SetError(701, "Column: column reference without column name.");
      pos = p.size();
      return;
    }
    if (p[i] == '\'') {
      size_t j = i + 1;
      while (j < p.size() && p[j] != '\'' && p[j] != '"' && p[j] != '(' &&
             p[j] != ')')
        ++j;
      if (j >= p.size() || p[j] != '\'') {
        engine.SetError(704, "Column: column name quotation error.");
        pos = i + 1;
        return;
      }
      pos = j;
      std::string_view name = p.substr(i + 1, j - i - 1);
      size_t found = 0;
      const PatternEngine *holder = engine.ResolveColumn(name, found);
      if (!holder) {
        engine.SetError(705, "Column: specified column '" + std::string(name) +
                                 "' not found.");
        return;
      }
      AppendColumn(*holder, found, previous);
      return;
    }
    if (p[i] >= '0' && p[i] <= '9') {
      uint64_t n = ReadDigits(p, i);
      // ReadDigits stops after the number, so pos goes back to its last digit. Numbers start at 1:
      // "@1" is index 0.
      pos = i - 1;
      if (n < 1 || n > columns) {
        engine.SetError(702, "Column: invalid column index.");
        return;
      }
      AppendColumn(engine, static_cast<size_t>(n - 1), previous);
      return;
    }
    engine.SetError(703, "Column: column name without quotation.");
    pos = i;
  }

  void AppendColumn(const PatternEngine &holder, size_t index, bool previous) {
    const std::string &value =
        previous ? holder.PreviousValue(index) : holder.ColumnValue(index);
    if (!HasRoom(value.size()))
      return;
    out.append(value);
    // Unlike KeepFormat, this also passes on an empty format, so a column without one clears what
    // was set before.
    if (formatOut)
      *formatOut = holder.ColumnFormat(index);
  }

  // False when the scan must stop (a call without its parameter list).
  bool Call() {
    size_t open = p.find('(', pos + 1);
    // A "(" as the last character counts as missing too. The scan stops here, leaving the text
    // produced so far in out.
    if (open == std::string_view::npos || open + 1 >= p.size()) {
      engine.SetError(90, "Function: parameter(s) missed.");
      return false;
    }
    size_t close = FindClosingParenthesis(p, open);
    if (close == std::string_view::npos) {
      engine.SetError(91, "Function: brackets coordination error.");
      pos = p.size();
      return true;
    }
    std::string_view name = p.substr(pos + 1, open - pos - 1);
    std::string_view raw = p.substr(open + 1, close - open - 1);
    // For "$F(a,(b,c))" the name is "F" and raw is "a,(b,c)", split into "a" and "(b,c)". The scan
    // continues after the outer ")".
    pos = close;
    // nesting is constant while this scan is the active one, so its calls reuse one frame in turn;
    // a scan started by the function runs one level deeper and gets another.
    CallFrame &frame = FrameAt(nesting);
    SplitParameters(raw, frame.params);
    DispatchFunction(engine, name, frame.params, raw, formatOut, frame.value);
    if (HasRoom(frame.value.size()))
      out.append(frame.value);
    return true;
  }

  PatternEngine &engine;
  std::string_view p;
  std::string &out;
  std::string *formatOut;
  size_t groupMark;
  size_t pos = 0;
};

} // namespace

void ScanPattern(PatternEngine &engine, std::string_view pattern,
                 std::string &out, std::string *formatOut) {
  // Refused before anything is appended. The check bounds recursion on the thread's stack, for
  // instance by patterns that call functions evaluating further patterns.
  if (nesting >= kMaxPatternNesting) {
    engine.SetError(kErrorNestingTooDeep,
                    "Pattern: nesting deeper than " +
                        std::to_string(kMaxPatternNesting) + " levels.");
    return;
  }
  // The destructor restores the count even when a function or generator throws; otherwise the
  // thread would lose a level for good.
  struct Depth {
    Depth() { ++nesting; }
    ~Depth() { --nesting; }
  } depth;
  Scanner(engine, pattern, out, formatOut).Run();
}

} // namespace bm
