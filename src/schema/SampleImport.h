// The structure of a sample document: every element becomes a node, every
// attribute a row, with generators chosen from names and sample values.
#pragma once

#include <pugixml.hpp>

namespace bm {

class Project;

// Creates the node of `element` below `parentId` and, in document order,
// the nodes of all its descendant elements, numbered parent before
// children. Iterative, so nesting depth is bounded only by memory. Returns
// the ID of the element's node, 0 when `element` is no element.
int ImportSampleElement(Project &project, int parentId, pugi::xml_node element);

} // namespace bm
