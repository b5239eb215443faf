// Throughput of the document writer, run by hand:
//   cmake -B build -DBRINDLEMARK_BENCH=ON && cmake --build build --target writer_bench
//   build/writer_bench [files]
// Prints MB/s for a large project of Constant rows (the writer alone) and
// for the same project with its rows evaluated as patterns (the
// writer plus one engine evaluation and quoting per value), and the heap
// allocations each value costs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "AllocationCounter.h"
#include "engine/Random.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"
#include "shared/Settings.h"

namespace {

namespace fs = std::filesystem;

// orders > 2000 x order (5 attributes) > customer (2 attributes, text),
// 4 x item (3 attributes, text), note (text).
void BuildOrders(bm::Project &project, int generator) {
  auto node = [&](const char *name, int parent, uint32_t repeat,
                  const char *text) {
    int id = project.CreateNode(name, parent);
    bm::StructNode *n = project.FindNode(id);
    n->Repeat = repeat;
    if (text) {
      n->Attribute(0).AttrGen = generator;
      n->Attribute(0).AttrOpt = text;
    }
    return id;
  };
  auto attr = [&](int id, const char *name, const char *value) {
    project.FindNode(id)->AddAttribute(name, generator, "100", value);
  };
  int root = node("orders", 0, 1, nullptr);
  int order = node("order", root, 2000, nullptr);
  attr(order, "id", "100234");
  attr(order, "date", "2024-03-15");
  attr(order, "state", "shipped");
  attr(order, "priority", "high");
  attr(order, "channel", "web shop");
  int customer = node("customer", order, 1, "Ada Lovelace, 12 Harbour Street");
  attr(customer, "number", "C-004217");
  attr(customer, "segment", "retail");
  int item = node("item", order, 4, "Brass hinge, polished, 40 mm");
  attr(item, "sku", "HW-118-40");
  attr(item, "quantity", "12");
  attr(item, "price", "3.95");
  node("note", order, 1, "Leave the parcel with the neighbour if nobody is in.");
}

double Measure(const char *label, int rowGenerator, uint32_t files,
               const fs::path &dir) {
  bm::Project project;
  BuildOrders(project, rowGenerator);
  project.outFolder = dir.string();
  project.nFiles = files;
  bm::_Settings store((dir / "settings.ini").string());
  store.Add("bXmlHeader", bm::S_NUMBER, 0, "1");
  store.Add("XmlHeaderText", bm::S_TEXT, 0,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  store.Add("IndentNodes", bm::S_NUMBER, 0, "1");
  bm::XMLGenerator generator;
  generator.SetSettings(&store);
  generator.SetConsoleWriter([](std::string_view) {});
  bm::RandomSeed(1);

  long allocationsBefore = bench::AllocationCount();
  auto start = std::chrono::steady_clock::now();
  generator.Run(project, nullptr, nullptr);
  double seconds = std::chrono::duration<double>(
                       std::chrono::steady_clock::now() - start)
                       .count();
  uintmax_t bytes = 0;
  for (uint32_t i = 1; i <= files; ++i)
    bytes += fs::file_size(dir / (std::to_string(i) + ".xml"));
  double mb = static_cast<double>(bytes) / 1e6;
  // Values per order: 5 attributes, customer 2 and text, 4 items of 3 and
  // text, a note.
  double values = 2000.0 * (5 + 3 + 4 * 4 + 1) * files;
  double allocations =
      static_cast<double>(bench::AllocationCount() - allocationsBefore);
  std::printf("%-22s %8.1f MB in %6.3f s  %8.1f MB/s  %5.2f allocs/value\n",
              label, mb, seconds, mb / seconds, allocations / values);
  return mb / seconds;
}

} // namespace

int main(int argc, char **argv) {
  uint32_t files = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 20;
  if (files == 0)
    files = 20;
  std::string pattern =
      (fs::temp_directory_path() / "bm-writer-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::path dir = pattern;
  Measure("constant rows", 1, files, dir);
  Measure("evaluated patterns", 2, files, dir);
  fs::remove_all(dir);
  return 0;
}
