# Library sources spend most of their compile time parsing the standard
# headers; every library and plug-in below host/, blocks/ and functions/
# reuses one precompiled header of them (cmake/pch/library_pch.h), unless
# CORVAN_LIBRARY_PCH is off. Executables keep their own compilation.
option(CORVAN_LIBRARY_PCH "Libraries and plug-ins reuse one precompiled header" ON)

function(corvan_share_library_pch)
  if(NOT CORVAN_LIBRARY_PCH)
    return()
  endif()
  add_library(corvan_library_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/library_pch_anchor.cpp)
  target_precompile_headers(corvan_library_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/library_pch.h)
  foreach(dir IN ITEMS host blocks functions)
    corvan_targets_below(${PROJECT_SOURCE_DIR}/${dir} targets)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        target_precompile_headers(${t} REUSE_FROM corvan_library_pch)
      endif()
    endforeach()
  endforeach()
endfunction()
