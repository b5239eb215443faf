// Schemas and sample documents of any content: parsing and building the
// structure must end, within bounds, with a structure or a message.
#include "FuzzSupport.h"

#include "project/Project.h"
#include "schema/StructureImport.h"
#include "schema/XsdParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const bool sample = data[0] & 1;
  std::string path = bm::fuzz::WriteInput(sample ? "in.xml" : "in.xsd",
                                          data + 1, size - 1);
  bm::Project project;
  bm::StructureImportResult result;
  if (sample) {
    result = bm::LoadStructureFromSample(project, path);
  } else {
    bm::XsdParser parser;
    bm::SchemaRootChoice root;
    root.mode = (data[0] & 2) ? bm::SchemaRootChoice::Mode::FirstUnreferenced
                              : bm::SchemaRootChoice::Mode::AllGlobals;
    result = bm::LoadStructureFromSchema(project, path, parser, root);
  }
  if (!result.ok() && result.message.empty())
    std::abort();
  // Every node hangs from 0 or from a node made before it.
  for (const auto &node : project.nodes)
    if (node->Parent != 0 && project.IndexOfNode(node->Parent) < 0)
      std::abort();
  return 0;
}
