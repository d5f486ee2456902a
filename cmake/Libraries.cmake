# Each library's public include directory holds only that library, so that an
# include from a lower library into a higher one fails to compile: a folder
# in the build tree with one link, named as the library is included
# ("core/check_digit.h", "register/register_index.h").
function(pelinor_expose_as target name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
