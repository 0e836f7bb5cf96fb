# Compiler flags shared by every target. Simulation and generated code must
# agree to the bit, so floating-point contraction is off and fast-math is never
# used.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wno-unused-parameter)

# GCC's "undefined" group leaves out float-cast-overflow, so a floating value
# converted to an integer type that cannot hold it (NaN, infinities, out of
# range) would pass unnoticed; it is named here.
if(CORVAN_SANITIZE)
  set(CORVAN_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
                             -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_compile_options(${CORVAN_SANITIZER_FLAGS})
  add_link_options(${CORVAN_SANITIZER_FLAGS})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Ccache.cmake)
