// Reading and writing project files through the section store.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "project/Project.h"
#include "shared/CSysReg.h"
#include "shared/Paths.h"

namespace bm {
namespace {

constexpr const char *kCommon = "Common";

std::string NodeSection(unsigned long id) {
  return "Node" + std::to_string(id);
}

// Numbers are kept as 32-bit values; a negative int is stored by its bits
// so that it reads back as the same int.
unsigned long Stored(int value) {
  return static_cast<uint32_t>(value);
}
int FromStored(unsigned long value) {
  return static_cast<int>(static_cast<uint32_t>(value));
}

// The node numbers whose section exists, in 1..lastNode, ascending: the
// same nodes as asking for every number up to lastNode, without walking a
// damaged file's huge lastNode.
std::vector<unsigned long> NodeNumbers(const CSysReg &store,
                                       unsigned long lastNode) {
  std::vector<unsigned long> numbers;
  for (const std::string &name : store.SectionNames()) {
    std::string_view text = name;
    if (text.size() < 5 || text.substr(0, 4) != "Node" || text[4] == '0')
      continue;
    unsigned long n = 0;
    auto [end, ec] =
        std::from_chars(text.data() + 4, text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size() && n >= 1 &&
        n <= lastNode)
      numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

} // namespace

int Project::Save(const std::string &path) const {
  // Start from an empty store: the file gets exactly this project, and no
  // section of a node that is gone survives.
  CSysReg store(path, CSysReg::kStartEmpty);
  store.SetHeaderComment("Brindlemark project");
  store.Save(kCommon, "LastNode", Stored(LastNode));
  store.Save(kCommon, "outFolder", outFolder);
  store.Save(kCommon, "nFiles", static_cast<unsigned long>(nFiles));
  store.Save(kCommon, "prPrologue", prPrologue);
  store.Save(kCommon, "prEpilogue", prEpilogue);
  store.Save(kCommon, "filePrologue", filePrologue);
  store.Save(kCommon, "fileEpilogue", fileEpilogue);
  for (const auto &node : nodes) {
    store.Section(NodeSection(Stored(node->ID)), 0);
    store.Save("ID", Stored(node->ID));
    store.Save("Parent", Stored(node->Parent));
    store.Save("Name", std::string_view(node->Name));
    store.Save("Repeat", static_cast<unsigned long>(node->Repeat));
    store.Save("Attributes", static_cast<int>(node->AttributeCount()));
    for (size_t i = 0; i < node->AttributeCount(); ++i) {
      const NodeAttribute &row = node->Attribute(i);
      int n = static_cast<int>(i);
      store.SaveByNo("AttrName", n, std::string_view(row.AttrName));
      store.SaveByNo("AttrGen", n, row.AttrGen);
      store.SaveByNo("AttrOpt", n, std::string_view(row.AttrOpt));
      store.SaveByNo("AttrFill", n, row.AttrFill);
    }
  }
  // Temporary file and rename: a failed save leaves the old file whole.
  return store.Flush() ? 0 : -2;
}

int Project::Load(const std::string &path) {
  if (!FileExists(path))
    return -1;
  Clear();
  CSysReg store(path, CSysReg::kReadExisting);

  unsigned long lastNode = 0, files = 1;
  store.Read(kCommon, "LastNode", &lastNode, 0);
  store.Read(kCommon, "outFolder", &outFolder, "");
  store.Read(kCommon, "nFiles", &files, 1);
  store.Read(kCommon, "prPrologue", &prPrologue, "");
  store.Read(kCommon, "prEpilogue", &prEpilogue, "");
  store.Read(kCommon, "filePrologue", &filePrologue, "");
  store.Read(kCommon, "fileEpilogue", &fileEpilogue, "");
  LastNode = FromStored(lastNode);
  nFiles = static_cast<uint32_t>(files);

  int highestId = 0;
  std::unordered_set<int> seen;
  for (unsigned long n : NodeNumbers(store, static_cast<uint32_t>(lastNode))) {
    auto node = std::make_unique<StructNode>();
    store.Section(NodeSection(n), 0);
    unsigned long id = 0, parent = 0, repeat = 1;
    store.Read("ID", &id, 0);
    store.Read("Parent", &parent, 0);
    store.Read("Name", &node->Name, "");
    store.Read("Repeat", &repeat, 1);
    node->ID = FromStored(id);
    node->Parent = FromStored(parent);
    node->Repeat = static_cast<uint32_t>(repeat);
    node->attributes.clear();
    int count = 0;
    store.Read("Attributes", &count, 0);
    // Rows past the last one the section mentions would all be empty; a
    // damaged count must not make millions of them.
    long present = store.MaxRowNumber() + 1;
    if (count > present)
      count = static_cast<int>(present);
    for (int i = 0; i < count; ++i) {
      auto row = std::make_unique<NodeAttribute>();
      store.ReadByNo("AttrName", i, &row->AttrName, "");
      store.ReadByNo("AttrGen", i, &row->AttrGen, 0);
      store.ReadByNo("AttrOpt", i, &row->AttrOpt, "");
      store.ReadByNo("AttrFill", i, &row->AttrFill, 100);
      node->attributes.push_back(std::move(row));
    }
    // A damaged file may give two sections the same ID; they would save
    // into one section, so only the first is kept.
    if (node->ID != 0 && !node->Name.empty() && seen.insert(node->ID).second) {
      highestId = std::max(highestId, node->ID);
      nodes.push_back(std::move(node));
    }
  }
  // New nodes must never take the number of a loaded one.
  LastNode = std::max(LastNode, highestId);
  return 0;
}

} // namespace bm
