/*
 * Keeps nodes in one flat list and finds them by linear search, where the first entry with an ID
 * wins. IDs start at 1 after Clear, which leaves 0 free to mean "no parent".
 */
#include "project/Project.h"

namespace bm {

void Project::Clear() {
  LastNode = 0;
  nFiles = 1;
  outFolder.clear();
  nodes.clear();
}

int Project::CreateNode(std::string_view name, int parent) {
  nodes.push_back(
      std::make_unique<StructNode>(std::string(name), NextID(), parent));
  return nodes.back()->ID;
}

int Project::AppendNode(std::unique_ptr<StructNode> node) {
  int id = node->ID;
  nodes.push_back(std::move(node));
  return id;
}

StructNode *Project::FindNode(int id) {
  for (auto &node : nodes)
    if (node->ID == id)
      return node.get();
  return nullptr;
}

const StructNode *Project::FindNode(int id) const {
  return const_cast<Project *>(this)->FindNode(id);
}

int Project::IndexOfNode(int id) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i]->ID == id)
      return static_cast<int>(i);
  return -1;
}

// Only the name is emptied: the entry stays, so positions of other nodes hold. Writers and Load
// skip nameless nodes.
void Project::RemoveNode(int id) {
  if (StructNode *node = FindNode(id))
    node->Name.clear();
}

void Project::RenameNode(int id, std::string_view name) {
  if (StructNode *node = FindNode(id))
    node->Name.assign(name);
}

} // namespace bm
