# Compiles through ccache when it is installed (scripts/setup installs it),
# unless the configuration names its own launchers or CORVAN_CCACHE is off.
# The test programs include a precompiled header, which ccache caches only
# when told to ignore what it cannot see through the header (its macro
# definitions and time macros): the launcher sets that sloppiness.
option(CORVAN_CCACHE "Compile through ccache when it is found" ON)
if(CORVAN_CCACHE)
  find_program(CORVAN_CCACHE_PROGRAM ccache)
  find_program(CORVAN_ENV_PROGRAM env)
  if(CORVAN_CCACHE_PROGRAM AND CORVAN_ENV_PROGRAM)
    foreach(lang C CXX)
      if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${CORVAN_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros
                                            ${CORVAN_CCACHE_PROGRAM})
      endif()
    endforeach()
  endif()
endif()
