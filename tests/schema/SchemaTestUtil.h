// Helpers for the structure-import tests: schemas from inline text and a
// compact rendering of the node tree.
#pragma once

#include <string>
#include <string_view>

#include "project/Project.h"
#include "schema/XsdParser.h"
#include "shared/XmlDocumentReader.h"

namespace bm::test {

// The tree of reachable nodes as name(child,child(...)), in project order.
inline std::string Shape(const Project &project, int parent = 0) {
  std::string out;
  for (const auto &node : project.nodes) {
    if (node->Parent != parent || node->Name.empty())
      continue;
    if (!out.empty())
      out += ',';
    out += node->Name;
    std::string inner = Shape(project, node->ID);
    if (!inner.empty())
      out += "(" + inner + ")";
  }
  return out;
}

// Parses and builds `schemaText`; the parse status goes to `status`.
inline int ImportSchemaText(std::string_view schemaText, Project &project,
                            XsdParser &parser) {
  XmlDocumentReader reader;
  if (reader.LoadText(schemaText) != 0)
    return -2;
  int status = parser.Parse(reader.DocumentElement());
  if (status == 0)
    parser.Build(project);
  return status;
}

// The first reachable node called `name`, or null.
inline const StructNode *NodeNamed(const Project &project, std::string_view name) {
  for (const auto &node : project.nodes)
    if (node->Name == name)
      return node.get();
  return nullptr;
}

// The options of row `row` of node `name` ("<none>" when either is missing).
inline std::string RowOptions(const Project &project, std::string_view name,
                              std::string_view row) {
  const StructNode *node = NodeNamed(project, name);
  if (!node)
    return "<none>";
  for (const auto &attribute : node->attributes)
    if (attribute->AttrName == row)
      return attribute->AttrOpt;
  return "<none>";
}

} // namespace bm::test
