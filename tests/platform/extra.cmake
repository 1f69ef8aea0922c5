# The simulated trace service reports on its own thread.
set_tests_properties(tst_qosimtrace PROPERTIES LABELS "threads")
# The certificate generator runs its jobs on worker threads.
set_property(TEST tst_qopekatcgen APPEND PROPERTY LABELS "threads")
# The logic's certificate and results archive wait for the generator's threads.
set_property(TEST tst_qopeklogicresults APPEND PROPERTY LABELS "threads")
# The certificate is read and written on the generator's worker threads.
set_property(TEST tst_qopekcertificate APPEND PROPERTY LABELS "threads")
