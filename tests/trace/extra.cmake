# The trace session tests run the simulated trace service's own thread.
set_tests_properties(tst_qopektracesrvpriv PROPERTIES LABELS "threads")
set_tests_properties(tst_qopektracestandstill PROPERTIES LABELS "threads")
