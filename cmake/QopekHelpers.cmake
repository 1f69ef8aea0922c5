# qopek_platform_library(<name> SOURCES ... [LIBS ...])
# A stand-in of one platform library: shared, so that every user in the
# process (library, tests, host) sees the same simulated control.
function(qopek_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_link_options(${name} PRIVATE "-Wl,--no-undefined")
endfunction()
