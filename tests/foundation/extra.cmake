# Plug-ins for the loader test, named as the loader forms library file names.
set(_plugin_dir "${CMAKE_BINARY_DIR}/testplugins")
foreach(_plugin tcgood tcnocreator)
  add_library(${_plugin} MODULE "${CMAKE_CURRENT_LIST_DIR}/plugins/${_plugin}.cpp")
  target_link_libraries(${_plugin} PRIVATE Qt5::Core)
  set_target_properties(${_plugin} PROPERTIES PREFIX "lib" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY "${_plugin_dir}")
  add_dependencies(tst_qopeklib ${_plugin})
endforeach()
target_compile_definitions(tst_qopeklib PRIVATE QOPEK_TEST_PLUGIN_DIR="${_plugin_dir}")
