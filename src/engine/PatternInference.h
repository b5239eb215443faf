// Pattern inference: derives patterns of the pattern language from sample
// values. The samples are cut into pieces, each piece is classified, samples
// of the same form are merged into one shape, and each shape is rendered as
// a pattern. Deterministic: no random draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

enum class SlotKind {
  MixedLetters = 0,
  LowerLetters = 1,
  UpperLetters = 2,
  Capitalised = 3,
  Choice = 4,
  Digits = 5,
  HexDigits = 6,
  Literal = 7,
};

struct ShapeSlot {
  SlotKind kind = SlotKind::Choice;
  std::vector<std::string> texts; // distinct, in order of first appearance
};

struct ExampleShape {
  std::vector<ShapeSlot> slots;
};

struct ExampleSet {
  std::vector<std::string> examples;
  std::vector<ExampleShape> shapes;
};

// The kind of one piece of a sample.
SlotKind ClassifyPiece(std::string_view piece);

// Puts a backslash before every character that the scanner treats as
// special, so that the text reproduces itself.
std::string EscapeLiteral(std::string_view text);

// Cuts, classifies and merges the examples of `set` into its shapes, then
// marks single-text slots as literals.
void BuildShapes(ExampleSet &set);

std::string RenderShape(const ExampleShape &shape);

// One pattern per shape, in shape order; at least one for one example.
std::vector<std::string> InferPatterns(const std::vector<std::string> &examples);

} // namespace bm
