/*
 * Turns sample values into patterns that PatternScanner can evaluate. Each example is cut into
 * pieces and becomes a list of classified slots, which joins the first earlier shape that accepts
 * it or starts a new one, so the result depends on the order of the examples. Slots gather the
 * distinct texts seen at their position; kinds may widen during merging and turn into literals
 * only when all examples are in. For instance "AB-12" and "CD-345" merge into one shape and render
 * as "X{=2}-N{2:3}".
 */
#include "engine/PatternInference.h"

#include <algorithm>
#include <cstring>

namespace bm {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
// Upper case only, as the scanner's X produces 0-9 and A-F; "cafe" therefore counts as lower-case
// letters.
bool IsHexLetter(char c) { return c >= 'A' && c <= 'F'; }

bool IsLetterKind(SlotKind k) {
  return k == SlotKind::MixedLetters || k == SlotKind::LowerLetters ||
         k == SlotKind::UpperLetters || k == SlotKind::Capitalised;
}

// Single characters when every example has the same length, else runs of
// digits, runs of letters and single other characters.
std::vector<std::string> Cut(std::string_view text, bool singleCharacters) {
  std::vector<std::string> pieces;
  if (singleCharacters) {
    for (char c : text)
      pieces.emplace_back(1, c);
    return pieces;
  }
  size_t i = 0;
  while (i < text.size()) {
    // A piece has at least one character, so the loop advances even on punctuation: "AB--7" gives
    // "AB", "-", "-", "7".
    size_t j = i + 1;
    if (IsDigit(text[i]))
      while (j < text.size() && IsDigit(text[j]))
        ++j;
    else if (IsLetter(text[i]))
      while (j < text.size() && IsLetter(text[j]))
        ++j;
    pieces.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return pieces;
}

// Keeps texts distinct, which BuildShapes relies on: a slot that saw the same text in every
// example still has one entry and becomes a literal.
void AddText(ShapeSlot &slot, const std::string &text) {
  if (std::find(slot.texts.begin(), slot.texts.end(), text) ==
      slot.texts.end())
    slot.texts.push_back(text);
}

// Whether `existing` takes `incoming`, adjusting hex slots that face
// letters.
bool Accepts(ExampleShape &existing, const ExampleShape &incoming) {
  // Slots are compared by position, so shapes of different slot counts can never merge.
  if (existing.slots.size() != incoming.slots.size())
    return false;
  bool letterAgainstHex = false;
  bool sameKinds = true;
  for (size_t i = 0; i < existing.slots.size(); ++i) {
    SlotKind a = existing.slots[i].kind, b = incoming.slots[i].kind;
    if ((IsLetterKind(a) && b == SlotKind::HexDigits) ||
        (a == SlotKind::HexDigits && IsLetterKind(b)))
      letterAgainstHex = true;
    if (a != b)
      sameKinds = false;
  }
  // A letter such as "B" classifies as hex, but beside a "G" at the same position it was just a
  // letter. The existing slot then takes the letter kind, so "B1" and "G2" give "AN" and not "XN".
  if (letterAgainstHex) {
    for (size_t i = 0; i < existing.slots.size(); ++i)
      if (existing.slots[i].kind == SlotKind::HexDigits &&
          IsLetterKind(incoming.slots[i].kind))
        existing.slots[i].kind = incoming.slots[i].kind;
    return true;
  }
  return sameKinds;
}

// Writes the repeater syntax that Scanner::RepeatCount reads: N for 1 and 1, N{=4} for 4 and 4,
// N{2:5} for 2 and 5. Expects m <= n.
std::string Repeater(char c, size_t m, size_t n) {
  if (m != n)
    return std::string(1, c) + "{" + std::to_string(m) + ":" +
           std::to_string(n) + "}";
  if (m == 1)
    return std::string(1, c);
  return std::string(1, c) + "{=" + std::to_string(m) + "}";
}

} // namespace

SlotKind ClassifyPiece(std::string_view piece) {
  // The tests run from narrow to wide: "12" would also pass as hex and "FACE" as upper case. An
  // empty piece passes this first test, so the substr and piece[0] below always have a character.
  if (std::all_of(piece.begin(), piece.end(), IsDigit))
    return SlotKind::Digits;
  if (std::all_of(piece.begin(), piece.end(),
                  [](char c) { return IsDigit(c) || IsHexLetter(c); }))
    return SlotKind::HexDigits;
  if (!std::all_of(piece.begin(), piece.end(), IsLetter))
    return SlotKind::Choice;
  std::string_view rest = piece.substr(1);
  if (IsLower(piece[0]) && std::all_of(rest.begin(), rest.end(), IsLower))
    return SlotKind::LowerLetters;
  if (IsUpper(piece[0]) && std::none_of(rest.begin(), rest.end(), IsLower))
    return SlotKind::UpperLetters;
  if (IsUpper(piece[0]) && std::all_of(rest.begin(), rest.end(), IsLower))
    return SlotKind::Capitalised;
  return SlotKind::MixedLetters;
}

std::string EscapeLiteral(std::string_view text) {
  // Must hold the same characters as the scanner's special table, or an escaped text would no
  // longer reproduce itself.
  static const char kSpecial[] = "\\AaNX<[()#@$";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // strchr also finds the terminating zero of kSpecial, so a zero character in the text is
    // excluded first.
    if (c != '\0' && std::strchr(kSpecial, c))
      out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void BuildShapes(ExampleSet &set) {
  set.shapes.clear();
  // With no examples the lambda never runs, so front() is not called on an empty vector.
  bool sameLength = std::all_of(
      set.examples.begin(), set.examples.end(), [&](const std::string &e) {
        return e.size() == set.examples.front().size();
      });
  for (const std::string &example : set.examples) {
    ExampleShape shape;
    // Braced initialisers are evaluated left to right, so the piece is classified before its text
    // is moved away.
    for (std::string &piece : Cut(example, sameLength))
      shape.slots.push_back(ShapeSlot{ClassifyPiece(piece), {std::move(piece)}});
    // Accepts alters a shape only when it returns true, which also ends the search, so rejected
    // shapes stay as they were.
    auto taker = std::find_if(set.shapes.begin(), set.shapes.end(),
                              [&](ExampleShape &s) { return Accepts(s, shape); });
    if (taker == set.shapes.end()) {
      set.shapes.push_back(std::move(shape));
      continue;
    }
    for (size_t i = 0; i < shape.slots.size(); ++i)
      AddText(taker->slots[i], shape.slots[i].texts.front());
  }
  // Done after all merging, because a slot already marked Literal would no longer match the kind
  // of an incoming piece.
  for (ExampleShape &shape : set.shapes)
    for (ShapeSlot &slot : shape.slots)
      if (slot.texts.size() == 1)
        slot.kind = SlotKind::Literal;
}

std::string RenderShape(const ExampleShape &shape) {
  std::string out;
  for (const ShapeSlot &slot : shape.slots) {
    size_t m = SIZE_MAX, n = 0;
    for (const std::string &t : slot.texts) {
      m = std::min(m, t.size());
      n = std::max(n, t.size());
    }
    // Without texts m would still be SIZE_MAX; zero makes both bounds equal.
    if (slot.texts.empty())
      m = 0;
    switch (slot.kind) {
    case SlotKind::MixedLetters:
    case SlotKind::UpperLetters:
      out += Repeater('A', m, n);
      break;
    case SlotKind::LowerLetters:
      out += Repeater('a', m, n);
      break;
    case SlotKind::Capitalised:
      // The leading capital takes one character off both bounds: "Bob" and "Alice" give "Aa{2:4}".
      out += "A" + Repeater('a', m == 0 ? 0 : m - 1, n == 0 ? 0 : n - 1);
      break;
    case SlotKind::Digits:
      out += Repeater('N', m, n);
      break;
    case SlotKind::HexDigits:
      out += Repeater('X', m, n);
      break;
    case SlotKind::Choice: {
      out += '<';
      for (size_t i = 0; i < slot.texts.size(); ++i) {
        if (i)
          out += '|';
        out += slot.texts[i];
      }
      out += '>';
      break;
    }
    case SlotKind::Literal:
      out += EscapeLiteral(slot.texts.empty() ? "" : slot.texts.front());
      break;
    }
  }
  return out;
}

std::vector<std::string>
InferPatterns(const std::vector<std::string> &examples) {
  ExampleSet set;
  set.examples = examples;
  BuildShapes(set);
  std::vector<std::string> patterns;
  for (const ExampleShape &shape : set.shapes)
    patterns.push_back(RenderShape(shape));
  return patterns;
}

} // namespace bm
