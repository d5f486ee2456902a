# Each library's public include directory holds only that library, so that an
# include from a lower library into a higher one fails to compile: a folder
# in the build tree with one link, named as the library is included
# ("core/check_digit.h", "register/register_index.h").
# An INTERFACE target (res/'s) exposes it to those that link it alone.
function(pelinor_expose_as target name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
