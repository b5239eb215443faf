# Writer throughput benchmark, run by hand (configure with -DBRINDLEMARK_BENCH=ON).
if(BRINDLEMARK_BENCH)
  add_executable(writer_bench ${CMAKE_SOURCE_DIR}/bench/writer_bench.cpp)
  target_link_libraries(writer_bench PRIVATE brindlemark_core)
endif()
