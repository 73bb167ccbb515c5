# Install layout of a Linux desktop program: programs in bin, the sample in
# share/minatoboard/sample, desktop entries, icons, AppStream data and manual
# pages where the desktop and man look for them.
include(GNUInstallDirs)

set(MINATO_SAMPLE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/minatoboard/sample)
set(MINATO_HOMEPAGE "https://c-seed-398727f4.example/minatoboard" CACHE STRING
    "Home page named in the AppStream data and the package; its screenshot.png is the screenshot")
# Names the desktop entry and the AppStream data, reverse DNS of the home page.
set(MINATO_APP_ID example.c_seed_398727f4.minatoboard)

# minato_install_program(<target> [MAN <page.1>] [MAN_JA <page.1>])
# Installs a program into bin, and its manual pages into section 1, the
# Japanese one where man -L ja finds it.
function(minato_install_program target)
  cmake_parse_arguments(P "" "MAN;MAN_JA" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(P_MAN)
    install(FILES ${P_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(P_MAN_JA)
    install(FILES ${P_MAN_JA} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  endif()
  set_property(GLOBAL APPEND PROPERTY MINATO_INSTALLED_PROGRAMS ${target})
endfunction()
