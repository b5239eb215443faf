# The schema tests validate generated documents with libxml2, for the test
# binary only. The test target is made after this file is read, hence the
# deferred call.
function(brindlemark_schema_tests)
  if(TARGET brindlemark_tests)
    find_package(LibXml2 REQUIRED)
    target_link_libraries(brindlemark_tests PRIVATE LibXml2::LibXml2)
  endif()
endfunction()
cmake_language(DEFER CALL brindlemark_schema_tests)
