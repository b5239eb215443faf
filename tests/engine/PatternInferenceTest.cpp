/*
 * Checks how patterns are inferred from example texts. Each example is cut into pieces, each piece
 * is classified, and examples with the same number of pieces are merged slot by slot into one
 * pattern. InferPatterns is tested as a whole, ClassifyPiece and EscapeLiteral on their own, and
 * ByExample as the generator that uses the inferred patterns.
 */
#include <gtest/gtest.h>

#include "datagen/ByExample.h"
#include "engine/PatternEngine.h"
#include "engine/PatternInference.h"

namespace bm {
namespace {

using Texts = std::vector<std::string>;

TEST(PatternInferenceTest, WorkedExamples) {
  // Text that never varies stays literal, with special letters escaped; varying slots become a
  // class with the range of lengths seen. Smith and Johnson share a capital followed by 4 and 6
  // small letters, hence Aa{4:6}. In ab-1, x, cd-22 the first and last have three pieces each and
  // merge, while x keeps a shape of its own; shapes are listed by first appearance.
  struct Case {
    Texts examples;
    Texts patterns;
  } cases[] = {
      {{"A-1"}, {"\\A-1"}},
      {{"Smith", "Johnson"}, {"Aa{4:6}"}},
      {{"ID-7", "ID-12"}, {"ID-N{1:2}"}},
      {{"AB-12", "CD-34"}, {"XX-NN"}},
      {{"x1", "y22"}, {"aN{1:2}"}},
      {{"12ab34", "1a2"}, {"N{1:2}a{1:2}N{1:2}"}},
      {{"ABC"}, {"\\ABC"}},
      {{"$12", "$345"}, {"\\$N{2:3}"}},
      {{"", "", ""}, {""}},
      // A hex letter and another capital at one position end as capitals.
      {{"A1", "G1"}, {"A1"}},
      {{"A1", "G2"}, {"AN"}},
      // Different piece counts give separate shapes, in order.
      {{"ab-1", "x", "cd-22"}, {"a{=2}-N{1:2}", "x"}},
      {{"red", "blue", "Green"}, {"a{3:4}", "Green"}},
      {{"a.b", "c,d"}, {"a<.|,>a"}},
      // A letter against a hex slot merges; a hex slot facing letters takes
      // their kind, other positions keep the existing kind.
      {{"Ab", "aB"}, {"aa"}},
      {{"XyZ1", "AbCd"}, {"AaAN"}},
  };
  for (const Case &c : cases) {
    // Built only to name the examples in a failure message.
    std::string joined;
    for (const auto &e : c.examples)
      joined += "[" + e + "]";
    EXPECT_EQ(InferPatterns(c.examples), c.patterns) << joined;
  }
}

TEST(PatternInferenceTest, ClassificationOrder) {
  // The order of the tests matters because the classes overlap: 123 would also pass as hex but
  // counts as digits, and A and BEEF count as hex before capitals. G is outside the hex range, so
  // it falls through to capitals. Hex means capital letters only, so a1 ends as a choice.
  struct Case {
    const char *piece;
    SlotKind kind;
  } cases[] = {
      {"123", SlotKind::Digits},      {"1A", SlotKind::HexDigits},
      {"A", SlotKind::HexDigits},     {"BEEF", SlotKind::HexDigits},
      {"-", SlotKind::Choice},        {"a1", SlotKind::Choice},
      {"abc", SlotKind::LowerLetters}, {"G", SlotKind::UpperLetters},
      {"ABG", SlotKind::UpperLetters}, {"Abc", SlotKind::Capitalised},
      {"aBc", SlotKind::MixedLetters}, {"AbC", SlotKind::MixedLetters},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClassifyPiece(c.piece), c.kind) << c.piece;
}

TEST(PatternInferenceTest, EscapeLiteralMarksTheTwelveSpecials) {
  EXPECT_EQ(EscapeLiteral("\\AaNX<[()#@$"),
            "\\\\\\A\\a\\N\\X\\<\\[\\(\\)\\#\\@\\$");
  // Braces, the bar and closing brackets need no escape.
  EXPECT_EQ(EscapeLiteral("bcz-{}|>]:"), "bcz-{}|>]:");
}

TEST(ByExampleTest, RejectsAnEmptyListAndKeepsItsPosition) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 2});
  std::string text;
  int32_t code = 0;
  ByExample none({}, engine, text, code);
  EXPECT_EQ(code, 2900);
  EXPECT_EQ(text, "ByExample: the function expects at least one parameters.");
  std::string out = "junk";
  // A rejected generator can still be asked for values and replaces the old text with an empty
  // one.
  none.NextValue(out);
  EXPECT_EQ(out, "");

  // Reset so that the 2900 from the rejected list cannot show up in the next check.
  code = 0;
  ByExample empties({"", "", ""}, engine, text, code);
  EXPECT_EQ(code, 0);
  // Three equal examples merge into a single pattern.
  EXPECT_EQ(empties.Patterns(), Texts{""});
  empties.NextValue(out);
  EXPECT_EQ(out, "");
}

} // namespace
} // namespace bm
