// Project: the one document the program edits: run settings, four SQL
// scripts and the node tree, kept as one flat list linked by ID and Parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "project/StructNode.h"

namespace bm {

class Project {
public:
  virtual ~Project() = default;

  // Empties the structure and the run settings; the scripts stay.
  void Clear();
  int NextID() { return ++LastNode; }
  int CreateNode(std::string_view name, int parent);
  int AppendNode(std::unique_ptr<StructNode> node);
  StructNode *FindNode(int id);
  const StructNode *FindNode(int id) const;
  int IndexOfNode(int id) const;
  void RemoveNode(int id);
  void RenameNode(int id, std::string_view name);

  // The project file; 0 on success.
  int Save(const std::string &path) const;
  int Load(const std::string &path);

  std::string prPrologue, prEpilogue, filePrologue, fileEpilogue;
  std::string outFolder;
  uint32_t nFiles = 1;
  std::vector<std::unique_ptr<StructNode>> nodes;
  int LastNode = 0;
};

} // namespace bm
