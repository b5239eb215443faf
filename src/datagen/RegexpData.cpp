/*
 * Generates random text from a regular expression in two stages. The constructor has Parser turn
 * the expression into a list of elements once, nested for groups, each tagged with the number of
 * its | alternative. NextValue then picks an alternative and walks the list with GenerateList,
 * which settles repeat counts and has Emit append text; Emit calls GenerateList again for groups.
 * A quantifier is an element of its own right after the one it repeats, so the order of the list
 * matters. captured, work and emitted belong to one value and are reset for each.
 */
#include "datagen/RegexpData.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/Random.h"

namespace bm {
namespace {

using Bits = std::bitset<256>;

// Characters drawn for computed sets and for the negated classes: the
// printable ASCII characters. Other bytes would depend on the code page of
// the output document.
Bits Printable() {
  Bits b;
  for (int c = 0x20; c < 0x7F; ++c)
    b.set(static_cast<size_t>(c));
  return b;
}

Bits Ascii() {
  Bits b;
  for (int c = 0; c < 0x80; ++c)
    b.set(static_cast<size_t>(c));
  return b;
}

Bits Of(std::string_view chars) {
  Bits b;
  for (unsigned char c : chars)
    b.set(c);
  return b;
}

Bits Range(int from, int to) {
  Bits b;
  for (int c = from; c <= to; ++c)
    b.set(static_cast<size_t>(c));
  return b;
}

// Keeps the printable characters alone, whatever the bits hold. [^0-9] holds 246 bytes, of which
// 85 are drawn: the 95 printable ones less the 10 digits.
std::string Members(const Bits &b) {
  Bits drawn = b & Printable();
  std::string s;
  for (size_t c = 0; c < 256; ++c)
    if (drawn.test(c))
      s.push_back(static_cast<char>(c));
  return s;
}

// in holds the bytes surely in the class, out those surely not in it, and gen the characters drawn
// when the class is used directly. A byte may be in neither; set arithmetic then treats it as
// unknown and does not draw it.
RegexClass Make(Bits in, Bits out, std::string gen) {
  return RegexClass{in, out, std::move(gen)};
}

// A class known over ASCII only: bytes above 0x7F are in neither side.
RegexClass AsciiClass(Bits in) {
  return Make(in, Ascii() & ~in, Members(in));
}

// Swapping the sides instead of complementing one keeps unknown bytes unknown: "_" is in neither
// side of \w, so \W does not draw it.
RegexClass Negate(const RegexClass &c) {
  return Make(c.out, c.in, Members(c.out));
}

const std::string kWordChars = "_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct ClassTable {
  RegexClass dot, d, w, s, D, W, S, i, c, I, C, unknown;
  ClassTable() {
    dot = Make(Bits(), Bits(), kWordChars);
    d = Make(Range('0', '9'), ~Range('0', '9'), "0123456789");
    // Letters and digits are word characters in every dialect; the
    // punctuation and separators below are word characters in none. "_"
    // and the ASCII symbols differ between dialects.
    Bits alnum = Range('0', '9') | Range('A', 'Z') | Range('a', 'z');
    Bits nonWord = Of(" !\"#%&'()*,-./:;?@[\\]{}") | Range(0, 0x1F) |
                   Of("\x7F");
    w = Make(alnum, nonWord, kWordChars);
    // \f and \v are blanks in Perl but not in schema patterns.
    Bits blank = Of(" \t\n\r");
    s = Make(blank, ~(blank | Of("\f\v")), " \f\n\r\t\v");
    D = Negate(d);
    W = Negate(w);
    S = Negate(s);
    Bits initial = Range('A', 'Z') | Range('a', 'z') | Of("_:");
    i = AsciiClass(initial);
    c = AsciiClass(initial | Range('0', '9') | Of(".-"));
    I = Negate(i);
    C = Negate(c);
  }
};

// Parsed elements point into this table, so it must keep its address; a function static is built
// on first use and lives until the program ends.
const ClassTable &Classes() {
  static const ClassTable table;
  return table;
}

struct NamedClass {
  const char *name;
  RegexClass cls;
};

// Unicode general categories and blocks, restricted to ASCII.
const std::vector<NamedClass> &Categories() {
  static const std::vector<NamedClass> table = [] {
    Bits lu = Range('A', 'Z'), ll = Range('a', 'z'), nd = Range('0', '9');
    Bits pc = Of("_"), pd = Of("-"), ps = Of("([{"), pe = Of(")]}"),
         po = Of("!\"#%&'*,./:;?@\\");
    Bits sm = Of("+<=>|~"), sc = Of("$"), sk = Of("^`");
    Bits zs = Of(" "), cc = Range(0, 0x1F) | Of("\x7F");
    Bits none;
    std::vector<NamedClass> t = {
        {"L", AsciiClass(lu | ll)},   {"Lu", AsciiClass(lu)},
        {"Ll", AsciiClass(ll)},       {"Lt", AsciiClass(none)},
        {"Lm", AsciiClass(none)},     {"Lo", AsciiClass(none)},
        {"M", AsciiClass(none)},      {"Mn", AsciiClass(none)},
        {"Mc", AsciiClass(none)},     {"Me", AsciiClass(none)},
        {"N", AsciiClass(nd)},        {"Nd", AsciiClass(nd)},
        {"Nl", AsciiClass(none)},     {"No", AsciiClass(none)},
        {"P", AsciiClass(pc | pd | ps | pe | po)},
        {"Pc", AsciiClass(pc)},       {"Pd", AsciiClass(pd)},
        {"Ps", AsciiClass(ps)},       {"Pe", AsciiClass(pe)},
        {"Pi", AsciiClass(none)},     {"Pf", AsciiClass(none)},
        {"Po", AsciiClass(po)},       {"S", AsciiClass(sm | sc | sk)},
        {"Sm", AsciiClass(sm)},       {"Sc", AsciiClass(sc)},
        {"Sk", AsciiClass(sk)},       {"So", AsciiClass(none)},
        {"Z", AsciiClass(zs)},        {"Zs", AsciiClass(zs)},
        {"Zl", AsciiClass(none)},     {"Zp", AsciiClass(none)},
        {"C", AsciiClass(cc)},        {"Cc", AsciiClass(cc)},
        {"Cf", AsciiClass(none)},     {"Co", AsciiClass(none)},
        {"Cn", AsciiClass(none)},
        {"IsBasicLatin", Make(Ascii(), ~Ascii(), Members(Ascii()))},
        {"IsLatin-1Supplement", Make(~Ascii(), Ascii(), "")},
    };
    return t;
  }();
  return table;
}

// The negated forms of the named classes, built alongside them.
const std::vector<RegexClass> &NegatedCategories() {
  // Built in the order of Categories, since Category uses one index for both tables.
  static const std::vector<RegexClass> table = [] {
    std::vector<RegexClass> t;
    for (const NamedClass &n : Categories())
      t.push_back(Negate(n.cls));
    return t;
  }();
  return table;
}

// Resolves \p{name} or \P{name}; unknown names give a class with no known
// members, which draws nothing.
const RegexClass *Category(std::string_view name, bool negated) {
  const auto &table = Categories();
  for (size_t k = 0; k < table.size(); ++k)
    if (name == table[k].name)
      return negated ? &NegatedCategories()[k] : &table[k].cls;
  return &Classes().unknown;
}

// The class of an escape letter, or null when the letter names none.
const RegexClass *EscapeClass(char e) {
  const ClassTable &t = Classes();
  switch (e) {
  case 'd': return &t.d;
  case 'w': return &t.w;
  case 's': return &t.s;
  case 'D': return &t.D;
  case 'W': return &t.W;
  case 'S': return &t.S;
  case 'i': return &t.i;
  case 'c': return &t.c;
  case 'I': return &t.I;
  case 'C': return &t.C;
  default: return nullptr;
  }
}

// Other characters stand for themselves, so \. gives a dot and \f the letter f.
char EscapedLiteral(char e) {
  switch (e) {
  case 'n': return '\n';
  case 'r': return '\r';
  case 't': return '\t';
  default: return e;
  }
}

// Leading spaces are skipped and reading stops at the first non-digit; no digits give 0, which is
// how {2,} gets its max of 0. Checking the cap after each digit keeps a long number from
// overflowing.
int64_t ReadCount(std::string_view text) {
  int64_t v = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > RegexpData::kMaxCount)
      return RegexpData::kMaxCount;
  }
  return v;
}

struct ParsedSet {
  std::vector<SetItem> items;
  Bits in, out;
  bool computed = false;
};

// Recursive descent over t with one shared position i: each method starts where the last one
// stopped and leaves i after what it read. Unclosed groups, sets and braces run to the end of the
// text instead of failing.
class Parser {
public:
  explicit Parser(std::string_view text) : t(text) {}

  // Reads elements up to the end of the text or, in a group, past its closing parenthesis.
  // alternatives is raised to the number of the last alternative, counted from 0: a|b|c gives 2,
  // and a draw modulo 3 then picks one. A ) outside a group is an ordinary character.
  std::vector<RegexElement> List(int depth, bool inGroup, int &alternatives) {
    std::vector<RegexElement> list;
    int alt = 0;
    bool afterQuantifier = false;
    while (i < t.size()) {
      char ch = t[i];
      if (inGroup && ch == ')') {
        ++i;
        break;
      }
      // A ? or + right after a quantifier only makes it lazy or possessive.
      if (afterQuantifier && (ch == '?' || ch == '+')) {
        afterQuantifier = false;
        ++i;
        continue;
      }
      afterQuantifier = false;
      RegexElement e;
      e.alternative = alt;
      switch (ch) {
      case '^':
      case '$':
        ++i;
        continue;
      case '|':
        ++i;
        alternatives = std::max(alternatives, ++alt);
        continue;
      case '\\':
        if (!Escape(e)) {
          ++i;
          continue;
        }
        break;
      case '[': {
        ++i;
        ParsedSet set = Set(depth);
        e.kind = RegexElement::Kind::Set;
        e.set = std::move(set.items);
        e.computed = set.computed;
        if (set.computed)
          e.members = Members(set.in);
        break;
      }
      case '{':
        Repeat(e);
        afterQuantifier = true;
        break;
      case '(':
        ++i;
        // At the depth limit the parenthesis becomes a literal character, which bounds the
        // recursion here and later in Emit and GenerateList.
        if (depth >= RegexpData::kMaxDepth) {
          e.kind = RegexElement::Kind::Literal;
          e.literal = '(';
          break;
        }
        e.kind = RegexElement::Kind::Group;
        if (t.substr(i, 2) == "?:") {
          e.capturing = false;
          i += 2;
        }
        e.group = List(depth + 1, true, e.groupAlternatives);
        break;
      case '.':
        ++i;
        e.kind = RegexElement::Kind::Class;
        e.cls = &Classes().dot;
        break;
      default:
        ++i;
        e.kind = RegexElement::Kind::Literal;
        e.literal = ch;
        // The sign needs an element of the same alternative before it; at the start, as in *a or
        // a|+b, it is a literal character. literal is set either way, and GenerateList steps over
        // the element when it acts as a quantifier.
        if ((ch == '?' || ch == '+' || ch == '*') && !list.empty() &&
            list.back().alternative == alt) {
          e.quantifier = ch;
          afterQuantifier = true;
        }
        break;
      }
      list.push_back(std::move(e));
    }
    return list;
  }

private:
  // Reads an escape at i into e; false when the text ends after the
  // backslash.
  bool Escape(RegexElement &e) {
    if (i + 1 >= t.size())
      return false;
    char c = t[i + 1];
    i += 2;
    if (c >= '1' && c <= '9') {
      e.kind = RegexElement::Kind::BackRef;
      e.backRef = c - '0';
    } else if (const RegexClass *cls = ClassEscape(c)) {
      e.kind = RegexElement::Kind::Class;
      e.cls = cls;
    } else {
      e.kind = RegexElement::Kind::Literal;
      e.literal = EscapedLiteral(c);
    }
    return true;
  }

  // The class of escape letter c with i just after it; \p and \P read
  // their {name}. Null when c is no class letter.
  const RegexClass *ClassEscape(char c) {
    if ((c == 'p' || c == 'P') && i < t.size() && t[i] == '{') {
      size_t close = t.find('}', i);
      std::string_view name = close == std::string_view::npos
                                  ? t.substr(i + 1)
                                  : t.substr(i + 1, close - i - 1);
      i = close == std::string_view::npos ? t.size() : close + 1;
      return Category(name, c == 'P');
    }
    return EscapeClass(c);
  }

  void Repeat(RegexElement &e) {
    ++i;
    size_t close = t.find('}', i);
    std::string_view body =
        close == std::string_view::npos ? t.substr(i) : t.substr(i, close - i);
    i = close == std::string_view::npos ? t.size() : close + 1;
    size_t comma = body.find(',');
    if (comma == std::string_view::npos) {
      e.min = e.max = ReadCount(body);
    } else {
      e.min = ReadCount(body.substr(0, comma));
      e.max = ReadCount(body.substr(comma + 1));
    }
    e.kind = (e.min != 0 || e.max != 0) ? RegexElement::Kind::Repeat
                                        : RegexElement::Kind::Nothing;
  }

  // Reads one set member character (plain or escaped) for a range end.
  unsigned char RangeEnd() {
    // Class escapes are not recognised here: [a-\d] ends at the letter d. The caller has checked
    // that a character is left at i.
    if (t[i] == '\\' && i + 1 < t.size()) {
      char c = EscapedLiteral(t[i + 1]);
      i += 2;
      return static_cast<unsigned char>(c);
    }
    return static_cast<unsigned char>(t[i++]);
  }

  // Reads a set with i after its [; leaves i after its ].
  ParsedSet Set(int depth) {
    ParsedSet set;
    bool negated = false;
    if (i < t.size() && t[i] == '^') {
      negated = true;
      ++i;
    }
    bool subtracted = false;
    Bits subIn, subOut;
    while (i < t.size()) {
      char ch = t[i];
      if (ch == ']') {
        ++i;
        break;
      }
      // [a-z-[aeiou]] subtracts the inner set. The recursive call takes the inner ], so the outer
      // one is still to be skipped afterwards. At the depth limit the dash is read as a plain
      // member instead.
      if (ch == '-' && i + 1 < t.size() && t[i + 1] == '[' &&
          depth < RegexpData::kMaxDepth) {
        i += 2;
        ParsedSet sub = Set(depth + 1);
        subtracted = true;
        subIn = sub.in;
        subOut = sub.out;
        // The subtraction closes the set.
        if (i < t.size() && t[i] == ']')
          ++i;
        break;
      }
      SetItem item;
      if (ch == '\\') {
        if (i + 1 >= t.size()) {
          item.from = '\\';
          ++i;
        } else {
          char c = t[i + 1];
          i += 2;
          if (const RegexClass *cls = ClassEscape(c)) {
            item.kind = SetItem::Kind::Class;
            item.cls = cls;
          } else {
            item.from = static_cast<unsigned char>(EscapedLiteral(c));
          }
        }
      } else {
        item.from = static_cast<unsigned char>(ch);
        ++i;
      }
      // A dash before ] is a member of its own, as in [a-], and one before [ may start a
      // subtraction, so neither makes a range.
      if (item.kind == SetItem::Kind::Literal && i + 1 < t.size() &&
          t[i] == '-' && t[i + 1] != ']' && t[i + 1] != '[') {
        ++i;
        item.kind = SetItem::Kind::Range;
        item.to = RangeEnd();
      }
      set.items.push_back(item);
    }
    // What the set surely holds and surely leaves out.
    Bits in, out;
    // out starts full because the items are intersected into it: a set with no items leaves
    // everything out, and [^] therefore holds every byte.
    out.set();
    for (const SetItem &item : set.items) {
      Bits iin, iout;
      switch (item.kind) {
      case SetItem::Kind::Literal:
        iin.set(item.from);
        iout = ~iin;
        break;
      case SetItem::Kind::Range:
        iin = item.to < item.from ? Range(item.from, item.from)
                                  : Range(item.from, item.to);
        iout = ~iin;
        break;
      case SetItem::Kind::Class:
        iin = item.cls->in;
        iout = item.cls->out;
        break;
      }
      in |= iin;
      // A byte is surely out only if every item leaves it out, while one item is enough to have it
      // in.
      out &= iout;
    }
    if (negated)
      std::swap(in, out);
    // Negation comes first, then subtraction: what remains must be surely in the set and surely
    // outside the subtracted one. [\w-[\d]] keeps the 52 letters.
    if (subtracted) {
      Bits keepOut = out | subIn;
      in &= subOut;
      out = keepOut;
    }
    set.in = in;
    set.out = out;
    set.computed = negated || subtracted;
    return set;
  }

  std::string_view t;
  size_t i = 0;
};

} // namespace

RegexpData::RegexpData(std::string_view expression) {
  Parser parser(expression);
  elements = parser.List(0, false, alternatives);
}

void RegexpData::Append(std::string &out, std::string_view text) {
  out.append(text);
  emitted += text.size();
}

void RegexpData::NextValue(std::string &out) {
  out.clear();
  // A back reference must not reach a group of the previous value.
  captured.clear();
  work = 0;
  emitted = 0;
  int a = alternatives == 0 ? 0 : RandomDraw() % (alternatives + 1);
  GenerateList(elements, a, out);
}

// Walks the elements of one alternative in order. The other alternatives stay in the same list and
// are passed over, so neighbours can be looked up by index. Spend is asked before each step, and
// once it returns false the value ends as it stands.
void RegexpData::GenerateList(const std::vector<RegexElement> &list,
                              int alternative, std::string &out) {
  for (size_t i = 0; i < list.size() && Spend(); ++i) {
    const RegexElement &e = list[i];
    if (e.alternative != alternative)
      continue;
    ++work;
    if (e.kind == RegexElement::Kind::Repeat) {
      // {2,} has max 0, so max becomes 10 and n is drawn from 2 to 9; {3} gives n = 3 without a
      // draw.
      int64_t max = e.max == 0 ? e.min + 8 : e.max;
      int64_t n = e.min < max ? e.min + RandomDraw() % (max - e.min) : max;
      if (i == 0)
        continue;
      // Counts from 1 because the element before has already been emitted on its own: {3} adds two
      // more. Each Emit draws afresh, so [a-c]{3} may give three different letters.
      for (int64_t k = 1; k < n && Spend(); ++k, ++work)
        Emit(list[i - 1], out);
      continue;
    }
    int64_t times = 1;
    // The quantifier after e decides how often e appears, and ++i then skips it so that its sign
    // is not written out. ? gives 0 or 1, + gives 1 to 7, * gives 0 to 7.
    if (i + 1 < list.size() && list[i + 1].quantifier) {
      switch (list[i + 1].quantifier) {
      case '?': times = RandomDraw() % 2 != 0 ? 1 : 0; break;
      case '+': times = 1 + RandomDraw() % 7; break;
      default: times = RandomDraw() % 8; break;
      }
      ++i;
    }
    for (int64_t k = 0; k < times && Spend(); ++k, ++work)
      Emit(e, out);
  }
}

void RegexpData::Emit(const RegexElement &e, std::string &out) {
  using Kind = RegexElement::Kind;
  switch (e.kind) {
  case Kind::Nothing:
  case Kind::Repeat:
    return;
  case Kind::Literal:
    Append(out, std::string_view(&e.literal, 1));
    return;
  case Kind::Class:
    if (!e.cls->gen.empty())
      Append(out, std::string_view(
                      &e.cls->gen[size_t(RandomDraw()) % e.cls->gen.size()], 1));
    return;
  case Kind::BackRef:
    if (static_cast<size_t>(e.backRef) <= captured.size())
      Append(out, captured[size_t(e.backRef) - 1]);
    return;
  case Kind::Set: {
    if (e.computed) {
      if (!e.members.empty())
        Append(out, std::string_view(
                        &e.members[size_t(RandomDraw()) % e.members.size()], 1));
      return;
    }
    if (e.set.empty())
      return;
    // Two draws, first an item and then a character in it, so items weigh the same whatever their
    // size: in [a-z0] the 0 comes up about half the time.
    const SetItem &item = e.set[size_t(RandomDraw()) % e.set.size()];
    char c;
    switch (item.kind) {
    case SetItem::Kind::Class:
      if (item.cls->gen.empty())
        return;
      c = item.cls->gen[size_t(RandomDraw()) % item.cls->gen.size()];
      break;
    case SetItem::Kind::Range:
      c = static_cast<char>(
          item.to < item.from
              ? item.from
              : item.from + RandomDraw() % (item.to - item.from + 1));
      break;
    default:
      c = static_cast<char>(item.from);
      break;
    }
    Append(out, std::string_view(&c, 1));
    return;
  }
  case Kind::Group: {
    int a = e.groupAlternatives == 0
                ? 0
                : RandomDraw() % (e.groupAlternatives + 1);
    // The group's text is built apart from out so that it can be kept for back references.
    std::string text;
    GenerateList(e.group, a, text);
    Append(out, text);
    // Only \1 to \9 can refer back, so later groups need not be kept.
    if (e.capturing && captured.size() < 9)
      captured.push_back(std::move(text));
    return;
  }
  }
}

} // namespace bm
