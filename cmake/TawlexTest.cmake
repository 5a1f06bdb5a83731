# tawlex_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [TIMEOUT s] [ENV VAR=value ...])
# Builds a GoogleTest program and registers it with ctest. Widget tests run offscreen;
# the browser engine refuses to start as root without its sandbox switched off.
find_package(GTest REQUIRED)

function(tawlex_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tawlex_add_test: unknown arguments: ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT T_NAME OR NOT T_SOURCES)
    message(FATAL_ERROR "tawlex_add_test: NAME and SOURCES are required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE tawlex_test_support tawlex_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Qt keeps what its file dialogs saw in the user's configuration: a test keeps its own.
  set(env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 LC_ALL=C.UTF-8 LANG=C.UTF-8
      TAWLEX_SEED_DIR=${TAWLEX_SEED_DIR} XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${T_NAME}
      ${T_ENV})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
