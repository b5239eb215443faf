// StructNode: one element of the document structure and its rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "project/NodeAttribute.h"

namespace bm {

class StructNode {
public:
  StructNode();
  StructNode(std::string name, int id, int parent);

  // Appends a row unless one with exactly that name exists (then the
  // duplicate message is reported and false returned). The fill text's
  // leading number is taken when it lies in 0..100, else 100.
  bool AddAttribute(std::string_view name, int generator,
                    std::string_view fillText, std::string_view options);

  size_t AttributeCount() const { return attributes.size(); }
  NodeAttribute &Attribute(size_t i) { return *attributes[i]; }
  const NodeAttribute &Attribute(size_t i) const { return *attributes[i]; }
  NodeAttribute *FindAttribute(std::string_view name);

  // Fill factor from a fill text, as AddAttribute reads it.
  static int FillFromText(std::string_view fillText);

  std::string Name;
  int ID = -1;
  int Parent = -1;
  uint32_t Repeat = 1;
  std::vector<std::unique_ptr<NodeAttribute>> attributes;
};

// Where the duplicate-row message goes: a message box in the window, stderr
// in console runs. Defaults to stderr.
using MessageSink = void (*)(std::string_view title, std::string_view text);
void SetMessageSink(MessageSink sink);
void ShowMessage(std::string_view title, std::string_view text);

} // namespace bm
