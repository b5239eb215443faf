# libFuzzer target over the engine's text inputs (run by hand). Needs clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRINDLEMARK_FUZZ=ON \
#     -DBRINDLEMARK_SANITIZE=ON -DBRINDLEMARK_TESTS=OFF
#   ninja -C build-fuzz engine_fuzz
#   build-fuzz/engine_fuzz -max_len=512 -timeout=10 fuzz/corpus
option(BRINDLEMARK_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(BRINDLEMARK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRINDLEMARK_FUZZ needs clang")
  endif()
  target_compile_options(brindlemark_core PRIVATE -fsanitize=fuzzer-no-link)
  # Values of many megabytes are a user's explicit request; here they would
  # only slow the search.
  target_compile_definitions(brindlemark_core PUBLIC
    BRINDLEMARK_MAX_VALUE_LENGTH=65536)
  add_executable(engine_fuzz ${CMAKE_SOURCE_DIR}/fuzz/EngineFuzz.cpp)
  target_compile_options(engine_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(engine_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(engine_fuzz PRIVATE brindlemark_core)
endif()
