# qopek_platform_library(<name> SOURCES ... [LIBS ...])
# A stand-in of one platform library: shared, so that every user in the
# process (library, tests, host) sees the same simulated control.
function(qopek_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    "$<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>"
    "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qopeklogic>")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_link_options(${name} PRIVATE "-Wl,--no-undefined")
  # Installed beside the library, headers included: the library's exported
  # headers include them.
  set_property(GLOBAL APPEND PROPERTY QOPEK_PLATFORM_TARGETS ${name})
  file(GLOB _headers "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER _headers EXCLUDE REGEX "_p\\.h$")
  set_property(GLOBAL APPEND PROPERTY QOPEK_PLATFORM_HEADERS ${_headers})
endfunction()
