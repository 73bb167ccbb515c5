# What keeps the build short on a machine with two cores, for every target of
# every folder without a line of its own:
#  - ccache in front of the compiler where it is installed;
#  - the fastest linker the compiler can use (mold, then lld);
#  - a unity build: each target's sources compiled a few at a time as one;
#  - line tables only as the debug information of tests, and the tests' own
#    code optimised for debugging only;
#  - precompiled Qt headers, one set for each mix of Qt modules, built once and
#    shared by every target of that mix. A target gets the headers of exactly
#    the modules it links, so a widget header still fails to build in a
#    QtCore-only library. Qt Test stays out: it defines the folder of each test
#    as a macro, which would need a set for every folder.
# MINATO_FAST_BUILD=OFF builds every source alone as it is written.
option(MINATO_FAST_BUILD "Unity build and precompiled Qt headers" ON)
set(MINATO_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: mold, else lld, else the default)")

find_program(MINATO_CCACHE ccache)
if(MINATO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # ccache takes precompiled headers only when told that their time stamps
  # and the macros around them cannot change its result.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${MINATO_CCACHE})
endif()

include(CheckLinkerFlag)
if(MINATO_LINKER)
  add_link_options(-fuse-ld=${MINATO_LINKER})
else()
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} MINATO_LINKER_${linker})
    if(MINATO_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# Debug information of line tables only, where a build type has any.
set(MINATO_LINE_TABLES $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
set(MINATO_TEST_OPTIMISATION $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:Debug>:-O0>)

# The Qt headers most sources include, by module.
set(MINATO_PCH_Core
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
    <QString> <QStringList> <QTimer> <QtGlobal>)
set(MINATO_PCH_Gui <QColor> <QFont> <QGuiApplication> <QImage> <QPainter> <QPixmap> <QScreen>)
set(MINATO_PCH_Widgets
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit>
    <QPushButton> <QVBoxLayout> <QWidget>)

# The Qt modules whose headers `target` sees: those it links, and those that
# the libraries it links hand on to whoever links them.
function(_minato_qt_modules target out)
  set(seen)
  set(modules)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue)
  endif()
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^Qt6?::(Core|Gui|Widgets)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    if(item IN_LIST seen OR item MATCHES "\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES modules)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(_minato_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _minato_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# minato_fast_build()
# Called once, after every folder is added: gives each C++ target the shared
# precompiled headers of its Qt modules, and a unity build to each with more
# than one source (unless the target or CMAKE_UNITY_BUILD says otherwise).
function(minato_fast_build)
  if(NOT MINATO_FAST_BUILD)
    return()
  endif()
  _minato_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(dummy ${CMAKE_BINARY_DIR}/minato_pch.cpp)
  if(NOT EXISTS ${dummy})
    file(WRITE ${dummy} "// Holds the shared precompiled headers.\n")
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_property(unitySet TARGET ${target} PROPERTY UNITY_BUILD SET)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    if(NOT unitySet AND count GREATER 1)
      set_property(TARGET ${target} PROPERTY UNITY_BUILD ON)
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    _minato_qt_modules(${target} modules)
    if(NOT "Core" IN_LIST modules)
      continue()
    endif()
    # The widest module decides the set.
    set(mix Core)
    set(headers ${MINATO_PCH_Core})
    set(libs Qt6::Core)
    foreach(module Gui Widgets)
      if(module IN_LIST modules OR (module STREQUAL "Gui" AND "Widgets" IN_LIST modules))
        set(mix ${module})
        list(APPEND headers ${MINATO_PCH_${module}})
        list(APPEND libs Qt6::${module})
      endif()
    endforeach()
    # Tests keep line tables only, enough for a backtrace, which halves their
    # compile time, and their own code is optimised no further than debugging
    # allows: the libraries they check are built as shipped, with all their
    # debug information. Benchmarks and fuzzers are built as the libraries
    # are, so they share their precompiled headers: a set of its own for the
    # two dozen sources they have would cost more than it saves.
    get_target_property(dir ${target} SOURCE_DIR)
    set(options)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      list(APPEND options ${MINATO_LINE_TABLES} ${MINATO_TEST_OPTIMISATION})
      string(APPEND mix LinesTest)
    endif()
    target_compile_options(${target} PRIVATE ${options})
    # AUTOMOC compiles a mocs_compilation.cpp for every target, which for a
    # test, a benchmark or a fuzzer holds nothing (their classes' moc output
    # is included by their own sources): without the precompiled headers it
    # costs a hundredth of the half second that loading them does.
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|benchmarks|fuzz)(/|$)")
      get_target_property(binaryDir ${target} BINARY_DIR)
      set_source_files_properties(${binaryDir}/${target}_autogen/mocs_compilation.cpp
                                  TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    set(pch minato_pch_${mix})
    if(NOT TARGET ${pch})
      add_library(${pch} STATIC ${dummy})
      target_link_libraries(${pch} PRIVATE ${libs})
      target_precompile_headers(${pch} PRIVATE ${headers})
      set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
      target_compile_options(${pch} PRIVATE ${options})
    endif()
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${pch})
  endforeach()
endfunction()
