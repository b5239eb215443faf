/*
 * Holds the preset table and picks a generator for an imported row. ChooseGenerator tries the
 * row's name first, for a colon and then for known words, and falls back on the sample value: a
 * nonzero number gives a random integer, other text a random string. It writes AttrGen and AttrOpt
 * together, so the index and its options text stay matched.
 */
#include "schema/GeneratorPreset.h"

#include <cctype>
#include <string>

#include "project/StructNode.h"
#include "shared/NumberText.h"

namespace bm {
namespace {

// A preset's position is its identity: AttrGen, the k constants and kNameRules all refer to it by
// index, so inserting or reordering entries means changing those too.
constexpr GeneratorPreset kPresets[GeneratorPreset::kCount] = {
    {"No value", "", 1},
    {"Constant", "", 24},
    {"Random String", "$Rstring(1,10)", 8},
    {"Random Number (integer)", "$RInt()", 10},
    {"Incremental Number", "$Inc()", 10},
    {"Random Number (float)", "$RFloat()", 10},
    {"Random Date", "$RDate()", 14},
    {"Random Time", "$RTime()", 9},
    {"Full Name", "$Lib(FullNames)", 4},
    {"First Name", "$Lib(FirstNames)", 4},
    {"Last Name", "$Lib(LastNames)", 4},
    {"Phone (3+7)", "\\(NNN\\) NNNNNNN", 6},
    {"E-mail", "$Lib(FirstNames)[.$Lib(LastNames)]\\@$Lib(Companies,Domain)", 7},
    {"Address", "$RInt(1,250), $Lib(Streets)", 7},
    {"Country", "$Lib(Countries)", 19},
    {"State", "$Lib(US_States)", 20},
    {"City", "$Lib(Cities)", 22},
    {"Street", "$Lib(Streets)", 21},
    {"ZIP Code", "NNNN", 17},
    {"Company", "$Lib(Companies)", 11},
    {"Industry", "$Lib(Industries)", 12},
    {"Web Site", "www.$Lib(Companies,Domain)", 18},
    {"IP Address", "$Rint(0,255).$Rint(0,255).$Rint(0,255).$Rint(0,255)", 18},
    {"Regular Expression", "$Regexp(.+)", 25},
    {"By Example", "$ByExample(,,)", 26},
    {"Custom Generator", "", 23},
};

// Words looked for in the lower-cased key, in order; the first contained one
// picks its preset.
struct NameRule {
  std::string_view words[3];
  int preset;
};

// Order matters where a key contains words of several rules: "street_address" takes preset 17 from
// the street rule, because address comes later. Each preset number indexes kPresets unchecked, so
// it must stay below kCount.
constexpr NameRule kNameRules[] = {
    {{"phone", "fax"}, 11},
    {{"city"}, 16},
    {{"country"}, 14},
    {{"url", "site"}, 21},
    {{"email", "e-mail"}, 12},
    {{"firstname", "first-name", "first_name"}, 9},
    {{"lastname", "last-name", "last_name"}, 10},
    {{"company"}, 19},
    {{"street"}, 17},
    {{"address"}, 13},
    {{"expression"}, 23},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be.
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

} // namespace

const GeneratorPreset *GeneratorPreset::At(int index) {
  if (index < 0 || index >= kCount)
    return nullptr;
  return &kPresets[index];
}

bool IsHexText(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

void ChooseGenerator(const StructNode &node, NodeAttribute &row,
                     std::string_view sampleValue) {
  // Comes before the word rules, so a row named "x:city" keeps its sample as a constant instead of
  // getting the city preset.
  if (row.AttrName.find(':') != std::string::npos) {
    row.AttrGen = GeneratorPreset::kConstant;
    row.AttrOpt.assign(sampleValue);
    return;
  }
  std::string key = Lower(row.AttrName);
  // The key is already lower-cased, hence the lower-case literal. Such a row has no telling name
  // of its own, so the node's name stands in.
  if (key == "$value$")
    key = Lower(node.Name);

  for (const NameRule &rule : kNameRules) {
    for (std::string_view word : rule.words) {
      // Rules with fewer than three words leave empty slots, and find on an empty word succeeds at
      // 0, so without this test the first rule would match every key.
      if (!word.empty() && key.find(word) != std::string::npos) {
        row.AttrGen = rule.preset;
        row.AttrOpt = kPresets[rule.preset].expression;
        return;
      }
    }
  }

  if (ReadInt64(sampleValue) != 0) {
    row.AttrGen = GeneratorPreset::kRandomInteger;
    // The first match wins, so "yearmonth" gets the year range.
    if (key.find("year") != std::string::npos)
      row.AttrOpt = "$Rint(1950,2050)";
    else if (key.find("month") != std::string::npos)
      row.AttrOpt = "$Rint(1,12)";
    else if (key.find("day") != std::string::npos)
      row.AttrOpt = "$Rint(1,30)";
    else
      row.AttrOpt = kPresets[GeneratorPreset::kRandomInteger].expression;
    return;
  }

  // The sample's byte count becomes the upper length: "cafe" is all hex digits and gives "X{1:4}",
  // "hello" gives "A{1:5}".
  row.AttrGen = GeneratorPreset::kRandomString;
  row.AttrOpt = std::string(IsHexText(sampleValue) ? "X" : "A") + "{1:" +
                std::to_string(sampleValue.size()) + "}";
}

} // namespace bm
