// Throughput of HTML quoting and of saving and loading large projects.
#include <benchmark/benchmark.h>

#include <string>

#include "project/Project.h"
#include "shared/HtmlQuoting.h"
#include "shared/Paths.h"

namespace {

void BM_QuotingPlain(benchmark::State &state) {
  std::string value(static_cast<size_t>(state.range(0)), 'x');
  std::string out;
  for (auto _ : state) {
    // Clearing keeps the buffer's capacity in practice, so after the first pass the loop times
    // quoting rather than buffer growth.
    out.clear();
    bm::HTML::Quoting(value, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QuotingPlain)->Arg(16)->Arg(1 << 16);

void BM_QuotingMixed(benchmark::State &state) {
  std::string value;
  // Each piece is 33 bytes, so the loop stops after 1986 of them at 65538, just past the limit;
  // the byte count below therefore uses value.size().
  while (value.size() < 65536)
    value += "Smith & Sons <ltd> \"quoted\" it's ";
  std::string out;
  for (auto _ : state) {
    out.clear();
    bm::HTML::Quoting(value, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(value.size()));
}
BENCHMARK(BM_QuotingMixed);

void MakeProject(bm::Project &p, int nodes) {
  for (int i = 0; i < nodes; ++i) {
    // The first node hangs from 0 and the rest name parent 1, which counts on the first node of an
    // empty project getting ID 1, so p must arrive empty.
    p.CreateNode("node", i == 0 ? 0 : 1);
    p.nodes.back()->AddAttribute("id", 1, "", "value " + std::to_string(i));
  }
}

void BM_ProjectSave(benchmark::State &state) {
  bm::Project p;
  MakeProject(p, static_cast<int>(state.range(0)));
  std::string path = bm::JoinPath(bm::PrivateTempDir(), "save.xmlpr");
  for (auto _ : state)
    benchmark::DoNotOptimize(p.Save(path));
}
BENCHMARK(BM_ProjectSave)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State &state) {
  std::string path = bm::JoinPath(bm::PrivateTempDir(), "load.xmlpr");
  {
    bm::Project p;
    MakeProject(p, static_cast<int>(state.range(0)));
    p.Save(path);
  }
  for (auto _ : state) {
    // A fresh project per pass keeps a load from meeting earlier nodes; its construction and
    // destruction are timed too.
    bm::Project p;
    benchmark::DoNotOptimize(p.Load(path));
  }
}
BENCHMARK(BM_ProjectLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
