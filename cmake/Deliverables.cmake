# A deliverable is a shared library that exports only its callbacks: hidden
# visibility plus a version script, so code linked in statically stays private.
set(CORVAN_PLUGIN_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin.map)
set(CORVAN_FUNCTION_MAP ${CMAKE_CURRENT_LIST_DIR}/function.map)

function(corvan_deliverable name map)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY CORVAN_DELIVERABLES ${name})
endfunction()

# add_block_plugin(NAME SOURCES ... LIBS ...): one block plug-in.
function(add_block_plugin name)
  corvan_deliverable(${name} ${CORVAN_PLUGIN_MAP} ${ARGN})
  target_link_libraries(${name} PRIVATE corvan::block_api)
endfunction()

# add_host_function(NAME SOURCES ... LIBS ...): one host-callable function.
function(add_host_function name)
  corvan_deliverable(${name} ${CORVAN_FUNCTION_MAP} ${ARGN})
  target_link_libraries(${name} PRIVATE corvan::function_api)
endfunction()
