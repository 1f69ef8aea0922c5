# The whole configuration read runs on the logic's worker thread in its tests.
if(TEST tst_qopekconfigread)
  set_property(TEST tst_qopekconfigread APPEND PROPERTY LABELS threads)
endif()
