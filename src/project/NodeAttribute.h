// NodeAttribute: one attribute row of a node, or its "$VALUE$" text row.
#pragma once

#include <string>

namespace bm {

inline constexpr const char *kValueRowName = "$VALUE$";

class NodeAttribute {
public:
  virtual ~NodeAttribute() = default;

  std::string AttrName = kValueRowName;
  std::string AttrOpt;  // the generator expression
  int AttrGen = 0;      // preset index; 0 "No value", 1 "Constant"
  int AttrFill = 100;   // chance in percent that the row is written
};

} // namespace bm
