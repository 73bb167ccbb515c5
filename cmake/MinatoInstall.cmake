# Install layout of a Linux desktop program: programs in bin, the sample in
# share/minatoboard/sample, desktop entries, icons, AppStream data and manual
# pages where the desktop and man look for them.
include(GNUInstallDirs)

set(MINATO_SAMPLE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/minatoboard/sample)
# The home page named in the AppStream data and the package; its
# screenshot.png is the screenshot.
set(MINATO_HOMEPAGE "https://minatoboard.example")
# Names the desktop entries and the AppStream data: reverse DNS of the home
# page, whose domain is a placeholder (.example) until the project has one.
set(MINATO_APP_ID example.minatoboard.MinatoBoard)

# minato_gzip(<source> <output>)
# Compresses <source> into <output> at build time, as Debian keeps manual
# pages and changelogs: -9n keeps no name or time, so the bytes only change
# with the text.
function(minato_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${output}
                     DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER ${output} name)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

# minato_install_program(<target> [MAN <page.1>] [MAN_JA <page.1>])
# Installs a program into bin, and its manual pages, compressed, into
# section 1, the Japanese one where man -L ja finds it.
function(minato_install_program target)
  cmake_parse_arguments(P "" "MAN;MAN_JA" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(language IN ITEMS en ja)
    set(page ${P_MAN})
    set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    if(language STREQUAL ja)
      set(page ${P_MAN_JA})
      set(destination ${CMAKE_INSTALL_MANDIR}/ja/man1)
    endif()
    if(page)
      get_filename_component(name ${page} NAME)
      set(compressed ${CMAKE_BINARY_DIR}/man/${language}/${name}.gz)
      minato_gzip(${page} ${compressed})
      install(FILES ${compressed} DESTINATION ${destination})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MINATO_INSTALLED_PROGRAMS ${target})
endfunction()
