// Throughput of the document writer on a typical orders document: bytes
// written per second and heap allocations per evaluated value. Run by hand:
// build/writer_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "AllocationCounter.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"

namespace {

// Every node starts with its text row; this gives it a value.
void SetText(bm::StructNode &node, int generator, const char *options) {
  bm::NodeAttribute *row = node.FindAttribute("$VALUE$");
  row->AttrGen = generator;
  row->AttrOpt = options;
}

// orders > order (repeated) > customer, item (repeated); a mix of classes,
// lists, numbers, dates, counters and constants.
void BuildOrders(bm::Project &project, uint32_t orders, bool patterns) {
  int root = project.CreateNode("orders", 0);
  project.FindNode(root)->AddAttribute("version", 1, "100", "1.0");
  int order = project.CreateNode("order", root);
  bm::StructNode &o = *project.FindNode(order);
  o.Repeat = orders;
  const int gen = patterns ? 2 : 1;
  o.AddAttribute("id", gen, "100", patterns ? "$Inc(1000)" : "1000");
  o.AddAttribute("date", gen, "100", patterns ? "$RDate(YYYY-MM-DD)" : "2013-01-31");
  o.AddAttribute("status", gen, "100", patterns ? "<new|paid|sent>" : "paid");
  int customer = project.CreateNode("customer", order);
  bm::StructNode &c = *project.FindNode(customer);
  c.AddAttribute("name", gen, "100", patterns ? "Aa{3:8} Aa{4:10}" : "Ann Smith");
  SetText(c, gen, patterns ? "[Mr. ]Aa{2:6} & Co <Ltd|Inc>" : "Smith & Co");
  int item = project.CreateNode("item", order);
  bm::StructNode &i = *project.FindNode(item);
  i.Repeat = 3;
  i.AddAttribute("sku", gen, "100", patterns ? "AA-N{=6}" : "AB-123456");
  i.AddAttribute("price", gen, "100", patterns ? "$RFloat(1,500,2,%.2f)" : "12.50");
  SetText(i, gen, patterns ? "a{5:20}" : "widget");
}

void WriteDocument(benchmark::State &state, bool patterns) {
  char dir[] = "/tmp/bm-writer-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string path = std::string(dir) + "/1.xml";
  bm::Project project;
  BuildOrders(project, static_cast<uint32_t>(state.range(0)), patterns);
  bm::XMLGenerator writer;
  writer.indent = 1;
  writer.PrepareForPreview(project);
  writer.DoOneFile(path); // warm
  long values = 0, allocations = 0;
  double bytes = 0;
  for (auto _ : state) {
    long before = bench::AllocationCount();
    writer.DoOneFile(path);
    allocations += bench::AllocationCount() - before;
    struct stat st {};
    stat(path.c_str(), &st);
    bytes += static_cast<double>(st.st_size);
    values += state.range(0) * 14; // rows written per order
  }
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["allocs/value"] =
      values ? static_cast<double>(allocations) / static_cast<double>(values) : 0;
  unlink(path.c_str());
  rmdir(dir);
}

void BM_WriterPatterns(benchmark::State &state) { WriteDocument(state, true); }
void BM_WriterConstants(benchmark::State &state) { WriteDocument(state, false); }

BENCHMARK(BM_WriterPatterns)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterConstants)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
