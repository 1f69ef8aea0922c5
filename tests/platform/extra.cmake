# The simulated trace service reports on its own thread.
set_tests_properties(tst_qosimtrace PROPERTIES LABELS "threads")
