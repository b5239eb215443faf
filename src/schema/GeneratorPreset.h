// GeneratorPreset: the fixed table of generator presets that a row's AttrGen
// indexes, and the name-driven choice of a preset for imported samples.
#pragma once

#include <string_view>

namespace bm {

class StructNode;
class NodeAttribute;

struct GeneratorPreset {
  const char *name;       // display name
  const char *expression; // proposed options text; empty for some presets
  int image;              // position in the preset image strip

  static constexpr int kCount = 26;
  static constexpr int kNoValue = 0;
  static constexpr int kConstant = 1;
  static constexpr int kRandomString = 2;
  static constexpr int kRandomInteger = 3;
  static constexpr int kCustom = 25;

  // The preset at `index`, or null outside 0..kCount-1.
  static const GeneratorPreset *At(int index);
};

// Sets the row's AttrGen and AttrOpt from its name (or the node's name for
// the "$VALUE$" row) and the sample value.
void ChooseGenerator(const StructNode &node, NodeAttribute &row,
                     std::string_view sampleValue);

// True when every character is a hexadecimal digit (either case); true for
// an empty text.
bool IsHexText(std::string_view text);

} // namespace bm
