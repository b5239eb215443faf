// RegexpData ($Regexp): builds random strings shaped by a regular
// expression. The expression is read once, as a description of strings to
// produce: literals, the classes . \d \s \w and their negations, sets with
// ranges, negation and subtraction, the category escapes \p{..} / \P{..} and
// the name classes \i \c \I \C of schema pattern facets, groups with
// alternatives and back-references, and the quantifiers ? + * {m,n}.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

// A character class as the generator sees it. `in` holds the characters
// that surely belong to the class and `out` those that surely do not (the
// Perl and schema dialects disagree on a few, which are in neither); `gen`
// holds the characters that are drawn for it.
struct RegexClass {
  std::bitset<256> in, out;
  std::string gen;
};

struct SetItem {
  enum class Kind { Literal, Class, Range };
  Kind kind = Kind::Literal;
  unsigned char from = 0, to = 0;
  const RegexClass *cls = nullptr;
};

struct RegexElement {
  enum class Kind { Nothing, Literal, Class, BackRef, Set, Group, Repeat };
  Kind kind = Kind::Nothing;
  char literal = 0;
  const RegexClass *cls = nullptr;
  int backRef = 0; // 1..9
  // Set: the items in order; when the set is negated or has a subtraction
  // its members are computed once into `members` and drawn uniformly.
  std::vector<SetItem> set;
  bool computed = false;
  std::string members;
  // Group.
  std::vector<RegexElement> group;
  bool capturing = true;
  int groupAlternatives = 0; // largest alternative number inside
  int64_t min = 0, max = 0;
  int alternative = 0;
  // An unescaped ? + or * that follows an element: it is not emitted but
  // says how often the element before it is.
  char quantifier = 0;
};

class RegexpData final : public ValueGenerator {
public:
  explicit RegexpData(std::string_view expression);
  void NextValue(std::string &out) override;

  // Limits that keep any expression's value bounded in size and work.
  static constexpr size_t kMaxOutput = 1 << 22; // characters per value
  static constexpr int64_t kMaxWork = 1 << 21;   // elements per value
  static constexpr int kMaxDepth = 200;
  static constexpr int64_t kMaxCount = 100000000;

private:
  void GenerateList(const std::vector<RegexElement> &list, int alternative,
                    std::string &out);
  void Emit(const RegexElement &e, std::string &out);
  void Append(std::string &out, std::string_view text);
  bool Spend() const {
    return work < kMaxWork && emitted < kMaxOutput;
  }

  std::vector<RegexElement> elements;
  int alternatives = 0;
  std::vector<std::string> captured;
  int64_t work = 0;
  size_t emitted = 0;
};

} // namespace bm
