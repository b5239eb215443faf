#include "schema/SampleImport.h"

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "project/Project.h"
#include "schema/GeneratorPreset.h"

namespace bm {
namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)); }

bool OnlyBlanks(std::string_view text) {
  for (char c : text)
    if (!IsBlank(c))
      return false;
  return true;
}

// One element being imported: its node and where its text starts in the
// shared text buffer.
struct Frame {
  pugi::xml_node element;
  pugi::xml_node next; // next child to visit
  StructNode *node;
  size_t textStart;
};

} // namespace

int ImportSampleElement(Project &project, int parentId,
                        pugi::xml_node element) {
  if (element.type() != pugi::node_element)
    return 0;

  // An element's text is the text of the element and all its descendants in
  // document order; that is a contiguous run of this buffer, which holds
  // every text node once. Blank-only text nodes are layout, not text.
  std::string text;
  std::vector<Frame> stack;
  int firstId = 0;

  auto enter = [&](pugi::xml_node e, int parent) {
    auto node = std::make_unique<StructNode>(e.name(), project.NextID(), parent);
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
      if (*a.name() == '\0')
        continue;
      auto row = std::make_unique<NodeAttribute>();
      row->AttrName = a.name();
      ChooseGenerator(*node, *row, a.value());
      node->attributes.push_back(std::move(row));
    }
    StructNode *raw = node.get();
    project.AppendNode(std::move(node));
    stack.push_back({e, e.first_child(), raw, text.size()});
    return raw->ID;
  };

  firstId = enter(element, parentId);
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.next) {
      pugi::xml_node child = top.next;
      top.next = child.next_sibling();
      if (child.type() == pugi::node_element) {
        enter(child, top.node->ID); // invalidates `top`
      } else if (child.type() == pugi::node_pcdata ||
                 child.type() == pugi::node_cdata) {
        std::string_view value = child.value();
        if (!OnlyBlanks(value))
          text.append(value);
      }
      continue;
    }
    // All children done: the element's text is known.
    std::string_view own(text.data() + top.textStart,
                         text.size() - top.textStart);
    while (!own.empty() && IsBlank(own.front()))
      own.remove_prefix(1);
    while (!own.empty() && IsBlank(own.back()))
      own.remove_suffix(1);
    if (!own.empty())
      ChooseGenerator(*top.node, top.node->Attribute(0), own);
    stack.pop_back();
  }
  return firstId;
}

} // namespace bm
