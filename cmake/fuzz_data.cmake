# libFuzzer targets for the readers of outside data (project files,
# spreadsheets, schemas and samples, file sources). Build with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRINDLEMARK_FUZZ=ON
#   ninja -C build-fuzz fuzz_project_file
#   build-fuzz/fuzz_project_file -max_total_time=120 CORPUS_DIR
# The core library is then built with coverage for the fuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer.
option(BRINDLEMARK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(BRINDLEMARK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRINDLEMARK_FUZZ needs clang++ (libFuzzer)")
  endif()
  set(FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined
                 -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(brindlemark_core PRIVATE ${FUZZ_FLAGS})
  target_link_options(brindlemark_core INTERFACE -fsanitize=address,undefined)
  # Values of many megabytes are a user's explicit request; here they would
  # only slow the search.
  target_compile_definitions(brindlemark_core PUBLIC
    BRINDLEMARK_MAX_VALUE_LENGTH=65536)
  foreach(name project_file spreadsheet schema file_group engine)
    string(REPLACE "_" ";" words ${name})
    set(source "")
    foreach(word ${words})
      string(SUBSTRING ${word} 0 1 first)
      string(TOUPPER ${first} first)
      string(SUBSTRING ${word} 1 -1 tail)
      string(APPEND source ${first}${tail})
    endforeach()
    add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/${source}Fuzz.cpp)
    target_compile_options(fuzz_${name} PRIVATE ${FUZZ_FLAGS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE brindlemark_core)
  endforeach()
endif()
