# minato_library_headers(<target> <folder>)
# Gives <target> and whoever links it the headers of src/<folder>, included as
# <folder/name.h>, and nothing else: a header of another folder is reachable
# only by linking that folder's library. Each folder gets an include root of
# its own in the build tree, holding a link to the folder.
function(minato_library_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
