# What `cmake --install` puts under the prefix, for a user interface built
# against the installed library:
#   lib/                       the library and the platform stand-ins it links, and
#                              the trace image library (QoPek::graph, Qt Gui and Qwt)
#   include/qopeklogic/        exported headers (the library's and the stand-ins')
#   lib/cmake/qopeklogic/      the package: find_package(qopeklogic) gives QoPek::logic
#   share/qopeklogic/hmi/      an HMI folder tree with the shipped data and the
#                              test-case plug-in, ready as QOPEK_HMI_ROOT
include(CMakePackageConfigHelpers)

set(QOPEK_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/qopeklogic")
set(QOPEK_INSTALL_HMIDIR "${CMAKE_INSTALL_DATADIR}/qopeklogic/hmi")
set(_product "${QOPEK_INSTALL_HMIDIR}/orvanta/korvan/hmi")

get_property(_platform_targets GLOBAL PROPERTY QOPEK_PLATFORM_TARGETS)
get_property(_platform_headers GLOBAL PROPERTY QOPEK_PLATFORM_HEADERS)

install(TARGETS qopeklogic qopekgraph ${_platform_targets}
  EXPORT qopeklogicTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
file(GLOB _library_headers "${PROJECT_SOURCE_DIR}/include/*.h")
file(GLOB _graph_headers "${PROJECT_SOURCE_DIR}/graph/*.h")
install(FILES ${_library_headers} "${PROJECT_BINARY_DIR}/include/qopeklogic_export.h" ${_platform_headers}
  ${_graph_headers} "${PROJECT_BINARY_DIR}/include/qopekgraph_export.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/qopeklogic")

# The plug-in is found in the product tree's appl folder; it finds the library
# in lib/ (when the host has not loaded it already).
file(RELATIVE_PATH _plugin_to_lib "/${_product}/appl" "/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(qopektestcases PROPERTIES INSTALL_RPATH "$ORIGIN/${_plugin_to_lib}")
install(TARGETS qopektestcases LIBRARY DESTINATION "${_product}/appl")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/appl/" DESTINATION "${_product}/appl")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/cfg/" DESTINATION "${_product}/cfg")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/lng/" DESTINATION "${_product}/lng")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/sim/" DESTINATION "${QOPEK_INSTALL_HMIDIR}/sim")
install(DIRECTORY DESTINATION "${QOPEK_INSTALL_HMIDIR}/user")
install(DIRECTORY DESTINATION "${QOPEK_INSTALL_HMIDIR}/oem")
install(DIRECTORY DESTINATION "${QOPEK_INSTALL_HMIDIR}/addon")

install(EXPORT qopeklogicTargets NAMESPACE QoPek:: DESTINATION "${QOPEK_INSTALL_CMAKEDIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/qopeklogicConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/qopeklogicConfig.cmake"
  INSTALL_DESTINATION "${QOPEK_INSTALL_CMAKEDIR}"
  PATH_VARS QOPEK_INSTALL_HMIDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/qopeklogicConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/qopeklogicConfig.cmake" "${PROJECT_BINARY_DIR}/qopeklogicConfigVersion.cmake"
  DESTINATION "${QOPEK_INSTALL_CMAKEDIR}")
