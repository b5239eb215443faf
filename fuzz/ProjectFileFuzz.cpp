// Project files as found on disk: any bytes must load by the defaults rule,
// and what loaded must save and load back to the same project.
#include "FuzzSupport.h"

#include "project/Project.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = bm::fuzz::WriteInput("in.xmlpr", data, size);
  bm::Project project;
  if (project.Load(path) != 0)
    std::abort();
  std::string again = bm::fuzz::ScratchDir() + "/again.xmlpr";
  project.Save(again);
  bm::Project reloaded;
  reloaded.Load(again);
  if (reloaded.nodes.size() != project.nodes.size() ||
      reloaded.prPrologue != project.prPrologue ||
      reloaded.outFolder != project.outFolder ||
      reloaded.nFiles != project.nFiles)
    std::abort();
  // Nodes come back in number order, so compare them by ID.
  for (const auto &node : project.nodes) {
    const bm::StructNode *back = reloaded.FindNode(node->ID);
    if (!back || back->Name != node->Name || back->Parent != node->Parent ||
        back->attributes.size() != node->attributes.size())
      std::abort();
  }
  return 0;
}
