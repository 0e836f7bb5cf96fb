# Every deliverable exports only its callbacks: mdl*, setOutputDims* (the
# APP decoder's size rules are setOutputDimsO1_1 ... O2_2) and
# zabFunction for plug-ins, zabFunction alone for host-callable functions.
get_property(deliverables GLOBAL PROPERTY CORVAN_DELIVERABLES)
foreach(name IN LISTS deliverables)
  add_test(NAME exports.${name}
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DNM=${CMAKE_NM}
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake)
endforeach()
