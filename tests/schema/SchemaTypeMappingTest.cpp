/*
 * Checks how a schema type together with its facets is turned into the text of a generator
 * expression. Facets starts a SchemaFacets from a type name, a table of such values goes through
 * ExpressionFor, and the result is compared as exact text. TypeBounds, which picks the low and
 * high end of a range, is also tested directly. List types are kept out of the table because their
 * result depends on a random draw, so their test seeds the generator first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Random.h"
#include "schema/SchemaTypeMapping.h"

namespace bm {
namespace {

TEST(SchemaTypeMappingTest, MatchSchemaNameNeedsAKnownPrefix) {
  EXPECT_TRUE(MatchSchemaName("xs:element", "element"));
  EXPECT_TRUE(MatchSchemaName("xsd:element", "element"));
  EXPECT_TRUE(MatchSchemaName("XS:ELEMENT", "element"));
  EXPECT_TRUE(MatchSchemaName("XsD:NonNegativeInteger", "nonNegativeInteger"));
  EXPECT_FALSE(MatchSchemaName("element", "element"));
  EXPECT_FALSE(MatchSchemaName("x:element", "element"));
  EXPECT_FALSE(MatchSchemaName("xs:elements", "element"));
  EXPECT_FALSE(MatchSchemaName("xs:", "element"));
}

// `type` is just the label printed when a comparison fails. The type being mapped is in `facets`,
// so the row labelled "union" has an empty type name.
struct MappingCase {
  const char *type;
  SchemaFacets facets;
  const char *expected;
};

SchemaFacets Facets(const char *type) {
  SchemaFacets f;
  f.type = type;
  return f;
}

TEST(SchemaTypeMappingTest, ExpressionForBuiltInTypesAndFacets) {
  // Each call changes its own copy, so no facet leaks from one row into the next. `change` is
  // declared `auto` because each lambda passed in has a different type.
  auto with = [](const char *type, auto change) {
    SchemaFacets f = Facets(type);
    change(f);
    return f;
  };
  const MappingCase cases[] = {
      {"int", Facets("xs:int"), "$Rint(0,32000)"},
      {"int excl", with("xs:int", [](SchemaFacets &f) {
         // Exclusive bounds of an integer type move inwards by one: above 5 and below 10 becomes 6
         // to 9.
         f.minExclusive = "5";
         f.maxExclusive = "10";
       }), "$Rint(6,9)"},
      {"int incl wins", with("xs:int", [](SchemaFacets &f) {
         f.minExclusive = "5";
         f.maxExclusive = "10";
         // An inclusive bound beats an exclusive one on the same side, so the low end is 7 and not
         // 6. The high end has only the exclusive 10 and stays 9.
         f.minInclusive = "7";
       }), "$Rint(7,9)"},
      {"date", with("xsd:date", [](SchemaFacets &f) { f.minInclusive = "2001-01-01"; }),
       "$RDate(YYYY-MM-DD,2001-01-01,2020-12-31)"},
      {"date excl as written", with("xs:date", [](SchemaFacets &f) { f.minExclusive = "2001-01-01"; }),
       "$RDate(YYYY-MM-DD,2001-01-01,2020-12-31)"},
      {"decimal", with("xs:decimal", [](SchemaFacets &f) {
         // The fraction digits become the third argument, which is 0 when the facet is absent. The
         // missing lower bound falls back to 0.
         f.fractionDigits = 2;
         f.maxInclusive = "99.99";
       }), "$RFloat(0,99.99,2)"},
      {"decimal plain", Facets("xs:decimal"), "$RFloat(0,1000000,0)"},
      {"string", Facets("xs:string"), "A{1:3}"},
      {"string length", with("xs:string", [](SchemaFacets &f) { f.minLength = f.maxLength = "8"; }),
       "A{8:8}"},
      {"string max", with("xs:string", [](SchemaFacets &f) { f.maxLength = "20"; }), "A{1:20}"},
      {"enumeration", with("xs:int", [](SchemaFacets &f) {
         // Enumerated values take precedence over both the pattern and the range of the base type.
         f.enumerations = {"red", "green", "blue"};
         f.pattern = "[a-z]+";
       }), "<red|green|blue>"},
      {"pattern", with("xs:int", [](SchemaFacets &f) { f.pattern = "\\d{3}-[A-Z]{2}"; }),
       "$Regexp(\\d{3}-[A-Z]{2})"},
      {"unprefixed", Facets("string"), ""},
      {"token", Facets("xs:token"), ""},
      {"base64", Facets("xs:base64Binary"), ""},
      {"union", Facets(""), ""},
      {"time ignores bounds", with("xs:time", [](SchemaFacets &f) { f.minInclusive = "10:00:00"; }),
       "$RTime(HH:MM:SS)"},
      // Enumeration values and the boolean's false come out as written.
      {"boolean", Facets("xs:boolean"), "<true|f\\alse>"},
      {"enumeration escaped", with("xs:string", [](SchemaFacets &f) {
         // Here a, N, the parentheses, the dollar sign and the backslash each get a backslash in
         // front, while letters such as O, K and m stay bare.
         f.enumerations = {"NOK", "mastercard", "a(b)$", "x\\y"};
       }), "<\\NOK|m\\asterc\\ard|\\a\\(b\\)\\$|x\\\\y>"},
      {"enumeration with list signs", with("xs:string", [](SchemaFacets &f) {
         // Values containing | or > are left out as long as another value remains, so only c
         // survives.
         f.enumerations = {"a|b", "c", "d>e"};
       }), "<c>"},
      {"enumeration only list signs", with("xs:string", [](SchemaFacets &f) {
         // When no value is free of these signs, the first one is returned alone, without the
         // angle brackets.
         f.enumerations = {"1>0", "x|y"};
       }), "1>0"},
      {"dateTime", Facets("xs:dateTime"), "$RDate(YYYY-MM-DD)T$RTime(HH:MM:SS)"},
      {"gYear", Facets("xs:gYear"), "$Rint(1900,2020)"},
      {"byte", Facets("xs:byte"), "$Rint(-128,127)"},
      {"unsignedByte", Facets("XS:UNSIGNEDBYTE"), "$Rint(0,255)"},
      {"long", Facets("xs:long"), "$Rint(-2000000,2000000)"},
      {"unsignedLong", Facets("xs:unsignedLong"), "$Rint(0,2000000)"},
      {"positive", Facets("xs:positiveInteger"), "$Rint(1,32000)"},
      {"negative", Facets("xs:negativeInteger"), "$Rint(-32000,-1)"},
      {"nonNegative", Facets("xs:nonNegativeInteger"), "$Rint(0,32000)"},
      {"duration", Facets("xs:duration"),
       "P$Rint(1,9)Y$Rint(0,11)M$Rint(0,30)DT$Rint(1,11)H$Rint(0,59)M$Rint(1,59)S"},
      {"QName", Facets("xs:QName"), "[xsd:]a{3:6}"},
      {"anyURI", Facets("xs:anyURI"), "<http|ftp>://a{5:15}.com/a{5:15}"},
      // Month and day values carry their dashes and two digits.
      {"gMonth", Facets("xs:gMonth"), "--$Rint(1,12,%02d)"},
      {"gMonth bounds", with("xs:gMonth", [](SchemaFacets &f) {
         // The dashes are stripped from the bounds. The inclusive 03 keeps its zero as written,
         // while the exclusive 10 is computed down to 9.
         f.minInclusive = "--03";
         f.maxExclusive = "--10";
       }), "--$Rint(03,9,%02d)"},
      {"gDay", Facets("xs:gDay"), "---$Rint(1,30,%02d)"},
      {"gMonthDay", Facets("xs:gMonthDay"), "--$Rint(1,12,%02d)-$Rint(1,28,%02d)"},
      // hexBinary lengths count octets: an even number of digits.
      {"hexBinary", Facets("xs:hexBinary"), "<X{=2}|X{=4}|X{=6}>"},
      {"hexBinary fixed", with("xs:hexBinary", [](SchemaFacets &f) { f.minLength = f.maxLength = "4"; }),
       "X{=8}"},
      {"hexBinary wide", with("xs:hexBinary", [](SchemaFacets &f) {
         // A wide range is not listed length by length. The bracketed parts hold 2, 4, 8, 16 and
         // 32 digits, together 62, which stays within the 80 digits of 40 octets.
         f.minLength = "0";
         f.maxLength = "40";
       }), "X{=0}[X{=2}][X{=4}][X{=8}][X{=16}][X{=32}]"},
  };
  for (const MappingCase &c : cases)
    EXPECT_EQ(ExpressionFor(c.facets), c.expected) << c.type;
}

TEST(SchemaTypeMappingTest, TypeBoundsIntegralExclusiveBecomeInclusive) {
  SchemaFacets f;
  f.minExclusive = "-3";
  f.maxExclusive = "abc"; // no digits read as 0
  // -3 + 1 gives -2 and 0 - 1 gives -1. The defaults "0" and "9" play no part, since both sides
  // have a bound.
  EXPECT_EQ(TypeBounds(f, "0", "9", true), std::make_pair(std::string("-2"), std::string("-1")));
  // Without the integral flag exclusive bounds are returned as written, even text that is not a
  // number.
  EXPECT_EQ(TypeBounds(f, "0", "9", false), std::make_pair(std::string("-3"), std::string("abc")));
  // This value does not fit in 64 bits. An inclusive bound is passed on as text, so it comes back
  // digit for digit.
  f.maxInclusive = "99999999999999999999";
  EXPECT_EQ(TypeBounds(f, "0", "9", true).second, "99999999999999999999");
}

TEST(SchemaTypeMappingTest, ListRepeatsItemOneToFiveTimesDrawnOnce) {
  // A fixed seed makes the 200 draws repeatable, so the check that each count from 1 to 5 turned
  // up gives the same answer on each run.
  RandomSeed(11);
  SchemaFacets f;
  f.itemType = "xs:int";
  std::set<size_t> counts;
  for (int i = 0; i < 200; ++i) {
    std::string text = ExpressionFor(f);
    size_t copies = 0;
    for (size_t at = text.find("$Rint(0,32000)"); at != std::string::npos;
         at = text.find("$Rint(0,32000)", at + 1))
      ++copies;
    // One copy is 14 characters long and one separator stands between neighbours: three copies
    // make 3 * 14 + 2 = 44. Any stray text would break the sum.
    ASSERT_EQ(text.size(), copies * 14 + (copies - 1)) << text;
    counts.insert(copies);
  }
  EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3, 4, 5}));
}

} // namespace
} // namespace bm
