// ValueGenerator: the element type of a pattern engine's generator registry.
//
// A generator keeps state between values (a cursor in a list, a counter, an
// open file). The engine creates one on a creating pass and reads it by
// position on every later value pass.
#pragma once

#include <cstdint>
#include <string>

namespace bm {

class ValueGenerator {
public:
  virtual ~ValueGenerator() = default;

  // Writes the next value into out.
  virtual void NextValue(std::string &out) = 0;

  // Writes field `index` of the current group record; generators without
  // records write "".
  virtual void GetGroupValue(std::string &out, int32_t index) { out.clear(); }

  // Group number; only the group generators set it.
  int32_t groupId = 0;
};

} // namespace bm
