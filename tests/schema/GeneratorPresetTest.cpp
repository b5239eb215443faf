/*
 * Pins the table of generator presets and the rules by which ChooseGenerator picks one for a row.
 * The choice looks at the row's name first and falls back to the form of the sample value, with
 * IsHexText as one of the checks on that value. The expected numbers in the cases are indexes into
 * the same table.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/StructNode.h"
#include "schema/GeneratorPreset.h"

namespace bm {
namespace {

TEST(GeneratorPresetTest, TableHasTwentySixPresetsAndNothingOutside) {
  EXPECT_EQ(GeneratorPreset::At(-1), nullptr);
  EXPECT_EQ(GeneratorPreset::At(26), nullptr);
  // Asserted rather than expected, since the checks below read fields through these pointers.
  for (int i = 0; i < GeneratorPreset::kCount; ++i)
    ASSERT_NE(GeneratorPreset::At(i), nullptr) << i;
  EXPECT_STREQ(GeneratorPreset::At(0)->name, "No value");
  EXPECT_STREQ(GeneratorPreset::At(25)->name, "Custom Generator");
  // The image number is a field of its own and need not equal the preset's index.
  EXPECT_EQ(GeneratorPreset::At(25)->image, 23);
  // Single backslashes escape the parentheses and the at sign.
  EXPECT_STREQ(GeneratorPreset::At(11)->expression, "\\(NNN\\) NNNNNNN");
  EXPECT_STREQ(GeneratorPreset::At(12)->expression,
               "$Lib(FirstNames)[.$Lib(LastNames)]\\@$Lib(Companies,Domain)");
  EXPECT_STREQ(GeneratorPreset::At(2)->expression, "$Rstring(1,10)");
}

TEST(GeneratorPresetTest, IsHexText) {
  // Empty text counts as hex, which is in line with the empty sample giving "X{1:0}" in the cases
  // below.
  EXPECT_TRUE(IsHexText(""));
  EXPECT_TRUE(IsHexText("0123456789abcdefABCDEF"));
  EXPECT_FALSE(IsHexText("beefy"));
  EXPECT_FALSE(IsHexText("12 34"));
}

// One call of ChooseGenerator: the first three fields go in, gen and options are what AttrGen and
// AttrOpt must hold afterwards.
struct ChoiceCase {
  const char *node;  // node name
  const char *row;   // row name; "$VALUE$" for the element text
  const char *value; // sample value
  int gen;
  const char *options;
};

TEST(GeneratorPresetTest, ChooseGeneratorByNameThenValue) {
  // A known name wins over the value: "homePhone" gets the phone pattern although its sample is
  // "12". Otherwise a sample that starts with a number gives "$RInt()", even with text after it as
  // in "  -7 apples". Other samples give X for hex text and A for the rest, with the length as
  // upper bound: "beef" gives "X{1:4}" and "Hello" gives "A{1:5}". A lone "0" is treated as hex
  // text, not as a number.
  const ChoiceCase cases[] = {
      {"order", "xsi:noNamespaceSchemaLocation", "orders.xsd", 1, "orders.xsd"},
      {"order", "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance", 1,
       "http://www.w3.org/2001/XMLSchema-instance"},
      {"person", "homePhone", "12", 11, "\\(NNN\\) NNNNNNN"},
      {"person", "FAX", "", 11, "\\(NNN\\) NNNNNNN"},
      {"emailAddress", "$VALUE$", "a@b.c", 12,
       "$Lib(FirstNames)[.$Lib(LastNames)]\\@$Lib(Companies,Domain)"},
      {"Website", "$VALUE$", "x", 21, "www.$Lib(Companies,Domain)"},
      {"imageURL", "$VALUE$", "x", 21, "www.$Lib(Companies,Domain)"},
      {"x", "cityName", "Oslo", 16, "$Lib(Cities)"},
      {"x", "shipCountry", "NO", 14, "$Lib(Countries)"},
      {"x", "first_name", "Ann", 9, "$Lib(FirstNames)"},
      {"x", "Last-Name", "Lee", 10, "$Lib(LastNames)"},
      {"x", "companyId", "7", 19, "$Lib(Companies)"},
      {"x", "streetAddress", "Main", 17, "$Lib(Streets)"},
      {"x", "billingAddress", "Main", 13, "$RInt(1,250), $Lib(Streets)"},
      {"x", "expression", "a+", 23, "$Regexp(.+)"},
      {"x", "birthYear", "2020", 3, "$Rint(1950,2050)"},
      {"x", "birthMonth", "5", 3, "$Rint(1,12)"},
      {"x", "today", "12", 3, "$Rint(1,30)"},
      {"x", "count", "42", 3, "$RInt()"},
      {"x", "count", "  -7 apples", 3, "$RInt()"},
      {"x", "count", "0007", 3, "$RInt()"},
      {"x", "flag", "0", 2, "X{1:1}"},
      {"x", "code", "Hello", 2, "A{1:5}"},
      {"x", "code", "beef", 2, "X{1:4}"},
      {"x", "code", "", 2, "X{1:0}"},
      // The element-text row looks at the node name, not at "$VALUE$".
      {"total", "$VALUE$", "99999999999999999999999", 3, "$RInt()"},
  };
  for (const ChoiceCase &c : cases) {
    // A new node and row for each case, so no result carries over to the next one.
    StructNode node(c.node, 1, 0);
    NodeAttribute row;
    row.AttrName = c.row;
    ChooseGenerator(node, row, c.value);
    EXPECT_EQ(row.AttrGen, c.gen) << c.node << "/" << c.row << "=" << c.value;
    EXPECT_EQ(row.AttrOpt, c.options) << c.node << "/" << c.row << "=" << c.value;
  }
}

} // namespace
} // namespace bm
