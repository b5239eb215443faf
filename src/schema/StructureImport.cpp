/*
 * Replaces a project's structure with one read from a schema or a sample document. Both loaders
 * discard the old nodes first, read the file through XmlDocumentReader, and hand the document
 * element on: to XsdParser for a schema, to ImportSampleElement for a sample. For a schema, the
 * root is chosen between Parse and Build, and unwanted top-level nodes are removed after Build.
 */
#include "schema/StructureImport.h"

#include "project/Project.h"
#include "schema/SampleImport.h"
#include "schema/XsdParser.h"
#include "shared/CLog.h"
#include "shared/XmlDocumentReader.h"

namespace bm {
namespace {

void DiscardStructure(Project &project) {
  project.nodes.clear();
  project.LastNode = 0;
}

// Clears the project again, so an import that ends here leaves no nodes, then packs status,
// caption and message for the caller.
StructureImportResult Failure(Project &project,
                              StructureImportResult::Status status,
                              const char *caption, std::string message) {
  DiscardStructure(project);
  StructureImportResult result;
  result.status = status;
  result.caption = caption;
  result.message = std::move(message);
  return result;
}

// Keeps only the top-level node made for global element `keep`; the other
// top-level nodes are removed as the editor removes nodes.
void KeepOnlyGlobal(Project &project, const XsdParser &parser, size_t keep) {
  // The IDs are matched to global elements by position, so `keep` is an index into globalElements,
  // not a node ID. Entries of 0 or less are skipped.
  const std::vector<int> &ids = parser.TopLevelNodes();
  for (size_t i = 0; i < ids.size(); ++i)
    if (i != keep && ids[i] > 0)
      project.RemoveNode(ids[i]);
}

} // namespace

StructureImportResult LoadStructureFromSchema(Project &project,
                                              const std::string &path,
                                              XsdParser &parser,
                                              const SchemaRootChoice &root) {
  CLog::Scope trace("PgStructure::LoadFromDTD");

  // The previous structure is gone from here on, even if the file then fails to load.
  DiscardStructure(project);
  XmlDocumentReader reader;
  if (reader.Load(path) != 0)
    return Failure(project, StructureImportResult::Status::LoadFailed,
                   "Parse XSD Error", reader.errorDescription);
  if (parser.Parse(reader.DocumentElement()) != 0)
    return Failure(project, StructureImportResult::Status::ParseFailed,
                   "XSD Parser Error", parser.errorText);

  // Pick the global element to keep before building, so that an unknown
  // name fails without leaving a half-built structure.
  StructureImportResult result;
  size_t keep = 0;
  const auto &globals = parser.globalElements;
  if (root.mode == SchemaRootChoice::Mode::Named) {
    // The size serves as "not found". The loop stops once `keep` changes, so the first of several
    // equal names wins.
    keep = globals.size();
    for (size_t i = 0; i < globals.size() && keep == globals.size(); ++i)
      if (globals[i].name == root.name)
        keep = i;
    if (keep == globals.size())
      return Failure(project, StructureImportResult::Status::NoSuchRoot,
                     "XSD Parser Error",
                     "The schema declares no global element '" + root.name +
                         "'.");
  } else if (root.mode == SchemaRootChoice::Mode::FirstUnreferenced &&
             !globals.empty()) {
    std::vector<size_t> free = parser.UnreferencedGlobalElements();
    // When every global element is referenced somewhere, the first one is used. With globals A, B,
    // C and free indexes 1 and 2, B is kept and otherGlobals lists A and C.
    keep = free.empty() ? 0 : free.front();
    result.chosenRoot = globals[keep].name;
    for (size_t i = 0; i < globals.size(); ++i)
      if (i != keep)
        result.otherGlobals.push_back(globals[i].name);
  }

  // A nonzero result only fills in the message: the nodes built so far stay, and the selection
  // below still runs.
  if (parser.Build(project, 0) != 0)
    result.message = parser.errorText;
  // Must follow Build, which creates the nodes that TopLevelNodes refers to. With AllGlobals,
  // `keep` goes unused.
  if (root.mode != SchemaRootChoice::Mode::AllGlobals)
    KeepOnlyGlobal(project, parser, keep);
  return result;
}

StructureImportResult LoadStructureFromSample(Project &project,
                                              const std::string &path) {
  CLog::Scope trace("PgStructure::LoadFromExample");

  DiscardStructure(project);
  XmlDocumentReader reader;
  if (reader.Load(path) != 0)
    return Failure(project, StructureImportResult::Status::LoadFailed,
                   "Parse XML Error", reader.errorDescription);
  // A document has a single root element, so no root choice is needed as it is for a schema.
  ImportSampleElement(project, 0, reader.DocumentElement());
  return {};
}

} // namespace bm
