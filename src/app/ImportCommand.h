// The command-line structure import: --from-xsd FILE or --from-sample FILE,
// with --root NAME and --save PATH.
#pragma once

#include <cstdio>
#include <string>

namespace bm {

class Project;

struct ImportOptions {
  std::string fromXsd;    // --from-xsd FILE
  std::string fromSample; // --from-sample FILE
  std::string root;       // --root NAME
  std::string save;       // --save PATH

  bool ImportRequested() const { return !fromXsd.empty() || !fromSample.empty(); }
};

// Replaces the project's structure by the one read from the schema or the
// sample (the project's other settings stay as loaded), then writes the
// project to `save` when given.
//
// A schema's global elements: with `root`, only that element stays as the
// top-level node; without it and with several global elements, the first
// one that no other declaration references is kept and one line on `err`
// names it and the others. A sample's --root must name its root element.
//
// Returns 0 on success, 1 when the import or the save failed (the message
// is on `err`), 64 when both sources are given.
int RunImportCommand(Project &project, const ImportOptions &options,
                     std::FILE *err = stderr);

} // namespace bm
