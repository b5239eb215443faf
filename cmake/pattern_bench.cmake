# Benchmarks of pattern evaluation and of the document writer, run by hand:
# build/pattern_bench, build/writer_bench
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(pattern_bench ${CMAKE_SOURCE_DIR}/bench/pattern_bench.cpp)
  target_link_libraries(pattern_bench PRIVATE brindlemark_core benchmark::benchmark)
  add_executable(writer_bench ${CMAKE_SOURCE_DIR}/bench/writer_bench.cpp)
  target_link_libraries(writer_bench PRIVATE brindlemark_core benchmark::benchmark)
endif()
