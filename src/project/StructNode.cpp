/*
 * Holds a node's named rows and routes user messages through one replaceable function.
 * AddAttribute uses FindAttribute to reject duplicates, reporting them through ShowMessage, and
 * FillFromText to turn the fill text into a percentage. The sink is a single variable shared by
 * all nodes.
 */
#include "project/StructNode.h"

#include "shared/NumberText.h"

#include <cstdio>

namespace bm {
namespace {

void StderrSink(std::string_view title, std::string_view text) {
  // A string_view need not end in a null character, so the lengths go in as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()),
               title.data(), static_cast<int>(text.size()), text.data());
}

MessageSink currentSink = StderrSink;

} // namespace

void SetMessageSink(MessageSink sink) {
  // Null restores stderr, so currentSink always holds a function and ShowMessage can call it
  // unchecked.
  currentSink = sink ? sink : StderrSink;
}

void ShowMessage(std::string_view title, std::string_view text) {
  currentSink(title, text);
}

StructNode::StructNode() {
  // Gives every new node a row at index 0; ImportSampleElement relies on it for the element's own
  // text.
  attributes.push_back(std::make_unique<NodeAttribute>());
}

StructNode::StructNode(std::string name, int id, int parent)
    : Name(std::move(name)), ID(id), Parent(parent) {
  attributes.push_back(std::make_unique<NodeAttribute>());
}

NodeAttribute *StructNode::FindAttribute(std::string_view name) {
  for (auto &row : attributes)
    if (row->AttrName == name)
      return row.get();
  return nullptr;
}

int StructNode::FillFromText(std::string_view fillText) {
  if (fillText.empty())
    return 100;
  // The leading decimal number, read as the C library would; anything
  // outside 0..100 (however long) counts as no usable fill.
  int64_t value = ReadInt64(fillText);
  // Both ends are accepted: "0" stays 0, while "250" becomes 100.
  return (value >= 0 && value <= 100) ? static_cast<int>(value) : 100;
}

bool StructNode::AddAttribute(std::string_view name, int generator,
                              std::string_view fillText,
                              std::string_view options) {
  // Checked before anything is allocated, so a refused name leaves the rows unchanged. The
  // comparison is case-sensitive.
  if (FindAttribute(name)) {
    ShowMessage("Warning", "The node already has '" + std::string(name) +
                               "' attribute.");
    return false;
  }
  auto row = std::make_unique<NodeAttribute>();
  row->AttrName.assign(name);
  row->AttrGen = generator;
  row->AttrOpt.assign(options);
  row->AttrFill = FillFromText(fillText);
  attributes.push_back(std::move(row));
  return true;
}

} // namespace bm
