# Benchmarks of the shared layer (run by hand: ./build/bench_shared).
option(BRINDLEMARK_BENCH "Build the benchmarks" OFF)
if(BRINDLEMARK_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_shared ${CMAKE_SOURCE_DIR}/bench/SharedBench.cpp)
  target_link_libraries(bench_shared PRIVATE brindlemark_core benchmark::benchmark)
endif()
