# Test programs dominate the build: they parse GoogleTest and the same
# standard headers again and again. Every test program reuses one
# precompiled header and compiles its sources in unity batches (a source
# compiled alone is named with corvan_compile_alone), unless the build turns
# it off.
option(CORVAN_TEST_PCH "Test programs reuse one precompiled header" ON)
option(CORVAN_TEST_UNITY "Test programs compile their sources in unity batches" ON)
set(CORVAN_TEST_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a test program")

# corvan_compile_alone(SOURCE ...): test sources (paths below tests/) that
# define helpers under names another source of their program also uses, so
# they are compiled alone rather than in a unity batch.
function(corvan_compile_alone)
  foreach(src IN LISTS ARGN)
    set(path ${PROJECT_SOURCE_DIR}/tests/${src})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "corvan_compile_alone: no source tests/${src}")
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# liquid-dsp's header takes std::complex for its complex type when <complex>
# is already included, as the precompiled header does: its users keep their
# own compilation.
function(corvan_links_liquid target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(${out} OFF PARENT_SCOPE)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "liquid")
      set(${out} ON PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Applied once every test program below DIR is declared.
function(corvan_speed_up_test_programs dir)
  if(CORVAN_TEST_PCH)
    add_executable(corvan_test_pch ${PROJECT_SOURCE_DIR}/cmake/pch/test_pch_anchor.cpp)
    target_link_libraries(corvan_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(corvan_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/test_pch.h)
  endif()
  corvan_targets_below(${dir} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR t STREQUAL "corvan_test_pch")
      continue()
    endif()
    corvan_links_liquid(${t} usesLiquid)
    if(CORVAN_TEST_PCH AND NOT usesLiquid)
      target_precompile_headers(${t} REUSE_FROM corvan_test_pch)
    endif()
    if(CORVAN_TEST_UNITY)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVAN_TEST_UNITY_BATCH})
      # A deliverable's own sources that a test compiles in keep their
      # translation units: only test sources are batched.
      get_target_property(sources ${t} SOURCES)
      get_target_property(targetDir ${t} SOURCE_DIR)
      foreach(src IN LISTS sources)
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${targetDir})
        if(NOT path MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
          set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
