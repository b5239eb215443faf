// Values per second for typical patterns; run by hand to compare changes.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/PatternEngine.h"

namespace {

// The library may call this several times per case with different iteration counts; each call
// builds and warms its own engine, so no engine state carries over.
void EvaluatePattern(benchmark::State &state, const char *pattern) {
  bm::PatternEngine engine;
  engine.Initialize(bm::EngineInit{"", 1});
  std::string value, format;
  for (int i = 0; i < 100; ++i) // warm the reused buffers
    engine.Evaluate(value, -1, pattern, &format);
  // Read after the warm-up, so buffer growth during those 100 calls stays out of the figure.
  long before = bench::AllocationCount();
  for (auto _ : state) {
    engine.Evaluate(value, -1, pattern, &format);
    benchmark::DoNotOptimize(value.data());
  }
  // 500 allocations over 1000 passes show as 0.5 per value.
  state.counters["allocs/value"] = static_cast<double>(bench::AllocationCount() - before) /
                                   static_cast<double>(state.iterations());
  // kIsRate makes the library divide by the measured time: 2000000 passes in 0.5 s give 4000000
  // values per second.
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(EvaluatePattern, class_run, "A{=8}-N{5:10}-X{=16}");
BENCHMARK_CAPTURE(EvaluatePattern, long_run, "a{=5000}");
BENCHMARK_CAPTURE(EvaluatePattern, list, "<http|ftp|https|file>://a{5:15}.com");
BENCHMARK_CAPTURE(EvaluatePattern, rint, "$RInt(1,1000000)");
BENCHMARK_CAPTURE(EvaluatePattern, rint_format, "$Rint(1,12,%02d)");
BENCHMARK_CAPTURE(EvaluatePattern, rfloat, "$RFloat(0,100,2,%.2f)");
BENCHMARK_CAPTURE(EvaluatePattern, rdate, "$RDate()");
BENCHMARK_CAPTURE(EvaluatePattern, rtime, "$RTime(HH:MM:SS.sss)");
BENCHMARK_CAPTURE(EvaluatePattern, nested_optional,
                  "[Mr. ]A[a{2:6}[ N{=3}]]<x|y[z]>");
BENCHMARK_CAPTURE(EvaluatePattern, expression, "$$($RInt(1,9)*2+1)");

} // namespace

BENCHMARK_MAIN();
