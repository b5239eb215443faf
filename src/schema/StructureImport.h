// Loading a document structure from a schema or a sample file into the
// project, shared by the structure page and the command line.
#pragma once

#include <string>
#include <vector>

namespace bm {

class Project;
class XsdParser;

// Which global elements of a schema become top-level nodes.
struct SchemaRootChoice {
  enum class Mode {
    AllGlobals, // every global element (the structure page's import)
    Named,      // only the global element called `name`
    FirstUnreferenced, // the first global element no other declaration uses
  };
  Mode mode = Mode::AllGlobals;
  std::string name;
};

struct StructureImportResult {
  enum class Status { Done, LoadFailed, ParseFailed, NoSuchRoot };
  Status status = Status::Done;
  std::string caption; // message-box caption of a failure
  std::string message; // failure text, or a warning when Done
  // With Mode::FirstUnreferenced: the chosen element and the other global
  // elements, in document order.
  std::string chosenRoot;
  std::vector<std::string> otherGlobals;

  bool ok() const { return status == Status::Done; }
};

// Empties the project's structure (node counter back to 0; settings and
// scripts stay), reads the schema file and builds its nodes. On failure the
// project has no nodes. `parser` keeps the records afterwards.
StructureImportResult LoadStructureFromSchema(
    Project &project, const std::string &path, XsdParser &parser,
    const SchemaRootChoice &root = SchemaRootChoice());

// Same for a sample document: one node per element, one row per attribute.
StructureImportResult LoadStructureFromSample(Project &project,
                                              const std::string &path);

} // namespace bm
