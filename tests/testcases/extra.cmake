# The run test once more on the lathe, in a process of its own: one logic,
# with its configuration thread, per program.
get_test_property(tst_qopektestcaseruns ENVIRONMENT _runsEnvironment)
add_test(NAME tst_qopektestcaseruns_lathe COMMAND tst_qopektestcaseruns)
set_tests_properties(tst_qopektestcaseruns_lathe PROPERTIES
  ENVIRONMENT "${_runsEnvironment};QOPEK_RUN_MACHINE=machine_lathe.xml" TIMEOUT 300 LABELS threads)
