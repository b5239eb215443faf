/*
 * Runs one structure import into the caller's project and then saves it if asked. Each source has
 * its own helper, which reports its problems on err and returns a status; a nonzero status ends
 * the command before the save, so a failed import writes no project file.
 */
#include "app/ImportCommand.h"

#include "project/Project.h"
#include "schema/StructureImport.h"
#include "schema/XsdParser.h"

namespace bm {
namespace {

void Say(std::FILE *err, const std::string &line) {
  std::fprintf(err, "brindlemark: %s\n", line.c_str());
}

int ImportSchema(Project &project, const ImportOptions &options,
                 std::FILE *err) {
  SchemaRootChoice root;
  if (!options.root.empty()) {
    root.mode = SchemaRootChoice::Mode::Named;
    root.name = options.root;
  } else {
    root.mode = SchemaRootChoice::Mode::FirstUnreferenced;
  }
  XsdParser parser;
  StructureImportResult result =
      LoadStructureFromSchema(project, options.fromXsd, parser, root);
  if (!result.ok()) {
    Say(err, result.caption + ": " + result.message);
    return 1;
  }
  // A message on a successful result is only a warning, so the import goes on.
  if (!result.message.empty())
    Say(err, "warning: " + result.message);
  if (!result.otherGlobals.empty()) {
    std::string others;
    for (const std::string &name : result.otherGlobals)
      others += (others.empty() ? "" : ", ") + name;
    // The list leaves out the chosen element, hence the plus one: two others are reported as 3
    // global elements.
    Say(err, "the schema declares " +
                 std::to_string(result.otherGlobals.size() + 1) +
                 " global elements; using '" + result.chosenRoot +
                 "' as the document root (others: " + others +
                 "); choose another with --root NAME");
  }
  return 0;
}

int ImportSample(Project &project, const ImportOptions &options,
                 std::FILE *err) {
  StructureImportResult result =
      LoadStructureFromSample(project, options.fromSample);
  if (!result.ok()) {
    Say(err, result.caption + ": " + result.message);
    return 1;
  }
  // The root name can be compared only after loading, when the project already holds the sample's
  // structure. On a mismatch the nodes are cleared and LastNode is reset, so the refused structure
  // does not stay behind.
  if (!options.root.empty()) {
    const StructNode *top = project.nodes.empty() ? nullptr : project.nodes.front().get();
    if (!top || top->Name != options.root) {
      Say(err, "the sample's root element is '" + (top ? top->Name : std::string()) +
                   "', not '" + options.root + "'");
      project.nodes.clear();
      project.LastNode = 0;
      return 1;
    }
  }
  return 0;
}

} // namespace

int RunImportCommand(Project &project, const ImportOptions &options,
                     std::FILE *err) {
  // Callers can fill the options without ParseCommandLine, so the rule is checked here too.
  if (!options.fromXsd.empty() && !options.fromSample.empty()) {
    Say(err, "--from-xsd and --from-sample cannot be used together");
    return 64;
  }
  int status = 0;
  if (!options.fromXsd.empty())
    status = ImportSchema(project, options, err);
  else if (!options.fromSample.empty())
    status = ImportSample(project, options, err);
  if (status != 0)
    return status;
  if (!options.save.empty() && project.Save(options.save) != 0) {
    Say(err, "cannot write the project file '" + options.save + "'");
    return 1;
  }
  return 0;
}

} // namespace bm
