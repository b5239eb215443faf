# The regular-expression generator's tests check every value against PCRE2.
# The test target is defined after these files are included, so the link is
# deferred to the end of the directory.
function(brindlemark_link_pcre2_tests)
  if(TARGET brindlemark_tests)
    pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
    target_link_libraries(brindlemark_tests PRIVATE PkgConfig::PCRE2)
  endif()
endfunction()
cmake_language(DEFER CALL brindlemark_link_pcre2_tests)
