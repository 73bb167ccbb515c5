# minato_add_test(NAME <name> SOURCES <files...> LIBS <libs...>)
# Builds one Qt Test executable and registers it with CTest, headless.
function(minato_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  # Helpers shared by the tests of several folders.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 300)
  if(MINATO_SANITIZE)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT
                 "ASAN_OPTIONS=${MINATO_SANITIZER_OPTIONS}")
  endif()
endfunction()
