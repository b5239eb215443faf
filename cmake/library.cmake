# The value library: library.db is built from the lists in data/ by a small
# tool and placed beside the program, so a build tree runs as installed.
add_executable(make_library ${CMAKE_SOURCE_DIR}/tools/make_library.cpp)
target_link_libraries(make_library PRIVATE SQLite::SQLite3)

file(GLOB LIBRARY_LISTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.tsv)
list(SORT LIBRARY_LISTS)
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(LIBRARY_DB ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/library.db)
else()
  set(LIBRARY_DB ${CMAKE_BINARY_DIR}/library.db)
endif()

add_custom_command(
  OUTPUT ${LIBRARY_DB}
  COMMAND make_library ${LIBRARY_DB} ${LIBRARY_LISTS}
  DEPENDS make_library ${LIBRARY_LISTS}
  COMMENT "Building the value library"
  VERBATIM)
add_custom_target(library_db ALL DEPENDS ${LIBRARY_DB})
add_dependencies(brindlemark library_db)

install(FILES ${LIBRARY_DB} ${CMAKE_SOURCE_DIR}/data/SOURCES.md
        DESTINATION share/brindlemark)
