# The settings store owner has no window code: it belongs to the core
# library, so the console program and the tests share it. The window build
# globs it into the program as well; take it out there to keep one copy.
target_sources(brindlemark_core PRIVATE ${CMAKE_SOURCE_DIR}/src/app/PgSettings.cpp)
get_target_property(_bm_app_sources brindlemark SOURCES)
list(REMOVE_ITEM _bm_app_sources ${CMAKE_SOURCE_DIR}/src/app/PgSettings.cpp)
set_property(TARGET brindlemark PROPERTY SOURCES ${_bm_app_sources})
