# The symbol tables of the two libraries linked from the library's objects.
add_test(NAME tst_librarysymbols COMMAND "${CMAKE_COMMAND}"
  "-DNM=${CMAKE_NM}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src"
  "-DINSTALLED=$<TARGET_FILE:qopeklogic>" "-DTESTING=$<TARGET_FILE:qopeklogic_testing>"
  "-DMODULE=${PROJECT_SOURCE_DIR}/cmake/QopekInternalSymbols.cmake"
  -P "${CMAKE_CURRENT_LIST_DIR}/librarysymbols.cmake")
