# The host's own code is a small library of the host folder; its trace images need a
# (headless) widget platform. The run test once more on the lathe, in a process of
# its own: one logic, with its configuration thread, per program.
foreach(_test tst_hostrun tst_hosttexts)
  if(TARGET ${_test})
    target_link_libraries(${_test} PRIVATE qopekhostui)
    get_test_property(${_test} ENVIRONMENT _hostEnvironment)
    # The offscreen platform leaves its screen at exit, as for the image tests.
    set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_hostEnvironment};QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/graph/lsan_suppressions.txt")
  endif()
endforeach()
if(TARGET tst_hostrun)
  get_test_property(tst_hostrun ENVIRONMENT _hostRunEnvironment)
  add_test(NAME tst_hostrun_lathe COMMAND tst_hostrun)
  set_tests_properties(tst_hostrun_lathe PROPERTIES
    ENVIRONMENT "${_hostRunEnvironment};QOPEK_RUN_MACHINE=machine_lathe.xml" TIMEOUT 300)
endif()
