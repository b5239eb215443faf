/*
 * Tests RegexpData, which generates text from a regular expression, with PCRE2 as an independent
 * judge. Matcher compiles the expression, or an equivalent PCRE2 understands, and each generated
 * value must match it as a whole. Further tests compare the set of possible values, bound the
 * output for malformed text, and call the function through the engine.
 */
#include <gtest/gtest.h>

// PCRE2 requires this before its header is included; 8 selects the functions that work on bytes,
// as std::string does.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <set>

#include "datagen/RegexpData.h"
#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

// A compiled checker: the whole value must match.
class Matcher {
public:
  explicit Matcher(const std::string &regex) {
    int err = 0;
    PCRE2_SIZE offset = 0;
    // The group makes both anchors apply to the whole expression: without it, a|b|c would become
    // ^a|b|c$ and accept "axx". It does not capture, so \1 keeps its number. PCRE2_DOLLAR_ENDONLY
    // stops $ from matching before a final newline, which some of these expressions can generate.
    std::string anchored = "^(?:" + regex + ")$";
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(anchored.c_str()),
                         anchored.size(), PCRE2_DOLLAR_ENDONLY, &err, &offset,
                         nullptr);
    // After a failed compile both pointers are null, so Ok() must be checked before Matches. The
    // free functions in the destructor accept null.
    data = code ? pcre2_match_data_create_from_pattern(code, nullptr) : nullptr;
  }
  ~Matcher() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  bool Ok() const { return code != nullptr; }
  // The length is passed explicitly, so a NUL byte, which [\x00-\x7F] allows, does not end the
  // value. Negative results, whether no match or an error, count as a mismatch.
  bool Matches(const std::string &value) const {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(value.data()),
                       value.size(), 0, 0, data, nullptr) >= 0;
  }

private:
  pcre2_code *code = nullptr;
  pcre2_match_data *data = nullptr;
};

std::string Next(RegexpData &g) {
  // The old content must be replaced, not appended to.
  std::string out = "junk";
  g.NextValue(out);
  return out;
}

TEST(RegexpDataTest, EveryValueMatchesItsExpression) {
  // expression, and the same language for PCRE2 where the generator reads
  // schema forms that PCRE2 does not know (empty: the expression itself).
  struct Case {
    const char *expression;
    // Also set where the generator gives less than PCRE2 would accept. The upper bound of a range
    // is excluded and zero repeats do not occur: x{2,5} gives two to four x, x{0,3} one or two.
    const char *checker;
  } cases[] = {
      {".+", "[_A-Z0-9]{1,7}"},
      {"[A-Z]{2}\\d{4}", ""},
      {"x{2,5}", "x{2,4}"},
      {"x{0,3}", "x{1,2}"},
      {"x{3}", ""},
      {"x{2,}", "x{2,9}"},
      {"a|b|c", ""},
      {"(ab|cd)-\\1", ""},
      {"^abc$", "abc"},
      {"\\w\\s\\w", "\\w[ \\f\\n\\r\\t\\v]\\w"},
      {"[^0-9]", ""},
      {"[^a-zA-Z0-9 ]{3}", ""},
      {"\\D\\W\\S", ""},
      {"[\\D]{4}", ""},
      {"[^\\w]+", ""},
      {"[^\\s\\d]*", ""},
      {"\\p{L}\\p{Lu}\\p{Ll}\\p{N}\\p{Nd}", ""},
      {"\\p{P}\\p{S}\\p{Z}", ""},
      {"\\P{L}\\P{Lu}\\P{N}\\P{P}", ""},
      {"[\\p{Lu}\\p{Nd}]{5}", ""},
      {"[^\\p{L}]{5}", ""},
      {"\\p{IsBasicLatin}{3}", "[\\x00-\\x7F]{3}"},
      {"\\i\\c*", "[A-Za-z_:][A-Za-z0-9._:\\-]*"},
      {"\\I\\C", "[^A-Za-z_:][^A-Za-z0-9._:\\-]"},
      {"[a-z-[aeiou]]{6}", "[b-df-hj-np-tv-z]{6}"},
      {"[\\w-[\\d_]]+", "[A-Za-z]+"},
      {"[a-z-[aeiou-[e]]]{5}", "[b-df-hj-np-tv-z]{5}|[b-df-hj-np-tv-z]*"
                               "(?:e[b-df-hj-np-tv-z]*)+"},
      {"[0-9]{3}-[0-9]{2}-[0-9]{4}", ""},
      {"(\\d{3}) \\1", ""},
      {"\\d+\\.\\d{2}", ""},
      {"colou?r", ""},
      {"(?:ab)+c*?", ""},
      {"[+-]?\\d{1,5}", ""},
      {"\\(\\d\\)\\*", ""},
      {"[\\-\\]]", ""},
      {"\\t\\n", ""},
      {"[A-F0-9]{8}-[A-F0-9]{4}", ""},
      {"(a|b)(c|d)\\2\\1", ""},
      {"", ""},
  };
  RandomSeed(77);
  for (const Case &c : cases) {
    std::string checker = *c.checker ? c.checker : c.expression;
    Matcher m(checker);
    ASSERT_TRUE(m.Ok()) << checker;
    RegexpData gen(c.expression);
    for (int k = 0; k < 300; ++k) {
      std::string v = Next(gen);
      ASSERT_TRUE(m.Matches(v))
          << "expression " << c.expression << " gave \"" << v << "\"";
    }
  }
}

TEST(RegexpDataTest, ChoicesCoverTheirRange) {
  RandomSeed(5);
  struct Case {
    const char *expression;
    std::set<std::string> all;
  } cases[] = {
      {"x{2,5}", {"xx", "xxx", "xxxx"}},
      {"x{0,3}", {"x", "xx"}},
      {"a|b|c", {"a", "b", "c"}},
      {"(ab|cd)-\\1", {"ab-ab", "cd-cd"}},
      {"^abc$", {"abc"}},
      {"", {""}},
  };
  for (const Case &c : cases) {
    RegexpData gen(c.expression);
    std::set<std::string> seen;
    for (int k = 0; k < 500; ++k)
      seen.insert(Next(gen));
    // Equality works both ways: a value outside the range fails, and so does one that 500 draws
    // never gave.
    EXPECT_EQ(seen, c.all) << c.expression;
  }
}

TEST(RegexpDataTest, MalformedTextGivesBoundedValues) {
  RandomSeed(9);
  const char *texts[] = {
      "[abc", "(ab", "ab)", "\\", "a\\", "x{999999}", "x{99999999999999}",
      "(x{1000}){1000}", "((x{100}){100}){100}", "{5}", "[", "]", "(|)",
      "[z-a]", "\\p{", "\\p{Nope}", "[a-[", "((((((((((", "*+?",
      "(){999999999}", "\\1\\2", "[^\\x00-\\xFF]",
  };
  for (const char *text : texts) {
    RegexpData gen(text);
    std::string v = Next(gen);
    // Malformed text has no agreed result, so only the size is checked. The nested counts matter
    // most: (x{1000}){1000} asks for a million characters from a few symbols.
    EXPECT_LE(v.size(), RegexpData::kMaxOutput + 1) << text;
  }
  // Groups nest to a bounded depth; deeper parentheses are plain text.
  std::string deep(100000, '(');
  RegexpData nested(deep);
  // Each of the first kMaxDepth parentheses opens a group and leaves no output; the others appear
  // as text.
  EXPECT_EQ(Next(nested), std::string(100000 - RegexpData::kMaxDepth, '('));
  RegexpData big("x{999999}");
  // A single large count is still carried out in full, so the output cap cannot be lowered beneath
  // it.
  EXPECT_EQ(Next(big).size(), 999999u);
}

TEST(RegexpDataTest, RegisteredUnderItsNameAndReadsTheRawText) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 3});
  const FunctionEntry *entry = FindFunction("RegExp");
  ASSERT_NE(entry, nullptr);
  std::string out;
  // Splitting parameters at commas cuts the quantifier in two, so the generator must use the raw
  // text passed alongside. With the upper bound excluded, a{2,3} can only give "aa".
  engine.CallGenerator(*entry, {"a{2", "3}"}, "a{2,3}", out);
  EXPECT_EQ(out, "aa");
  EXPECT_EQ(engine.errorCode, 0);
}

} // namespace
} // namespace bm
