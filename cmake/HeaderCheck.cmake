# kep_header_check: compiles every header under src/ on its own, each in a file that includes
# nothing else, so a header that leans on what its includers happened to include first fails here.
# Not part of the default build (it is a few hundred small files); .ci/run builds it.
file(GLOB_RECURSE _kep_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
     ${PROJECT_SOURCE_DIR}/src/*.hpp)
set(_kep_header_sources)
foreach(_header IN LISTS _kep_headers)
  string(MAKE_C_IDENTIFIER ${_header} _name)
  set(_source ${CMAKE_BINARY_DIR}/header_check/${_name}.cpp)
  # Twice: the second include also checks the include guard.
  file(CONFIGURE OUTPUT ${_source} CONTENT "#include \"${_header}\"\n#include \"${_header}\"\n")
  list(APPEND _kep_header_sources ${_source})
endforeach()
add_library(kep_header_check OBJECT EXCLUDE_FROM_ALL ${_kep_header_sources})
# The app library carries every layer's include paths and dependencies.
target_link_libraries(kep_header_check PRIVATE kep_app)
kep_target_options(kep_header_check)
