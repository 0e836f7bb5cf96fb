# Compiles through ccache when it is installed (scripts/setup installs it),
# unless the configuration names its own launchers or CORVAN_CCACHE is off.
option(CORVAN_CCACHE "Compile through ccache when it is found" ON)
if(CORVAN_CCACHE)
  find_program(CORVAN_CCACHE_PROGRAM ccache)
  if(CORVAN_CCACHE_PROGRAM)
    foreach(lang C CXX)
      if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${CORVAN_CCACHE_PROGRAM})
      endif()
    endforeach()
  endif()
endif()
