# Plug-ins for $DLL: the bundled example sits beside the executable, where a
# $DLL call that names it without a folder finds it.
add_library(order_numbers MODULE ${CMAKE_SOURCE_DIR}/examples/plugins/order_numbers.c)
set_target_properties(order_numbers PROPERTIES
  PREFIX ""
  C_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(brindlemark order_numbers)

if(BRINDLEMARK_TESTS)
  # Faulty plug-ins for the tests, kept out of the executable's folder.
  foreach(name null_value_plugin no_get_value_plugin)
    add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/tests/fixtures/plugins/${name}.c)
    set_target_properties(${name} PROPERTIES
      PREFIX ""
      C_VISIBILITY_PRESET hidden
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins)
    add_dependencies(brindlemark ${name})
  endforeach()
endif()
