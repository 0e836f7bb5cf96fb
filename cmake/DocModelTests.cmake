# corvan_add_doc_model_test(NAME PAGE DELIVERABLE): runs the model of the
# reference page PAGE (docs/...) through `corvan run` and compares its output
# with the page's.
function(corvan_add_doc_model_test name page deliverable)
  if(NOT TARGET corvan)
    return()
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/doc_model_test.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CORVAN_EXE="$<TARGET_FILE:corvan>"
    DOC_PAGE="${PROJECT_SOURCE_DIR}/${page}" MODEL_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(${name} corvan ${deliverable})
  gtest_discover_tests(${name} TEST_PREFIX "${deliverable}.")
endfunction()
