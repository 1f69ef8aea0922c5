# The trace image tests draw with widgets on the offscreen platform.
target_link_libraries(tst_qopektracegraph PRIVATE qopekgraph Qt5::Widgets)
set(_qopek_graph_lsan "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/graph/lsan_suppressions.txt")
set_property(TEST tst_qopektracegraph APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "${_qopek_graph_lsan}")

# The host draws the image of each recording it writes: one test type run in a
# copy of the staged tree, then the images its session names checked.
add_test(NAME tst_hosttraceimages COMMAND "${CMAKE_COMMAND}"
  "-DHOST=$<TARGET_FILE:qopek-host>" "-DCHECK=$<TARGET_FILE:qopek-imagecheck>"
  "-DSTAGE=${QOPEK_HMI_STAGE}" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/hosttraceimages"
  -P "${CMAKE_CURRENT_SOURCE_DIR}/graph/hosttraceimages.cmake")
set_tests_properties(tst_hosttraceimages PROPERTIES TIMEOUT 300
  ENVIRONMENT "QOPEK_TRACE_FILE=;QOPEK_TRACE_BITS=;QOPEK_HMI_ROOT=;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;${_qopek_graph_lsan}")
