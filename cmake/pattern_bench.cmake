# Benchmark of pattern evaluation, run by hand: build/pattern_bench
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(pattern_bench ${CMAKE_SOURCE_DIR}/bench/pattern_bench.cpp)
  target_link_libraries(pattern_bench PRIVATE brindlemark_core benchmark::benchmark)
endif()
