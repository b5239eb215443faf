#include "project/Project.h"

namespace bm {

// Placeholder until the project file lands.
int Project::Save(const std::string &) const { return 1; }
int Project::Load(const std::string &) {
  Clear();
  return 1;
}

} // namespace bm
