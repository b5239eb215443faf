# The --eval command lives with the program's entry code, outside the core
# library; its tests compile it in directly. Deferred because the test target
# is made after the cmake/ snippets are read.
function(brindlemark_link_eval_command_tests)
  if(TARGET brindlemark_tests)
    target_sources(brindlemark_tests PRIVATE
      ${CMAKE_SOURCE_DIR}/src/app/EvalCommand.cpp)
  endif()
endfunction()
cmake_language(DEFER CALL brindlemark_link_eval_command_tests)
