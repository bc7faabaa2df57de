# qinglan_add_test: how a test is declared, once, in the CMakeLists.txt beside
# its source, for the Linux build and the Windows build alike.
#
# qinglan_add_test(<name> SOURCES <files>
#                  [ONLY linux|windows]
#                  [LIBS <libs>] [LINUX_LIBS <libs>] [WINDOWS_LIBS <libs>]
#                  [LINUX_SOURCES <files>] [WINDOWS_SOURCES <files>]
#                  [MAIN plain|core|gui] [DISPLAY none|offscreen|x11] [TIMEOUT <s>]
#                  [DEPENDS <targets>] [DEFINITIONS <definitions>]
#                  [POSIX_SHIMS] [SKIP_UNDER_WINE <gtest patterns>])
#
# One executable per test. Without ONLY it runs on both builds; the sources,
# libraries and definitions given once serve both, the LINUX_/WINDOWS_ ones
# only that build (a platform's own cases beside the shared ones).
# - MAIN: the test main on Linux: plain gtest, or with a QCoreApplication
#   (core) or a QApplication (gui). The Windows build has one, with wide
#   arguments.
# - DISPLAY x11: the test needs the X server that the test scripts start
#   (Xvfb with openbox) and takes its turn there: on Linux it shows Qt windows
#   on it, under Wine it makes real windows, moves the focus or sends keys.
#   offscreen: Qt widgets without X. The label x11 marks these tests.
# - DEPENDS: targets the test starts (programs, helpers), built first;
#   DEFINITIONS: compile definitions, e.g. where such a program lies.
# - POSIX_SHIMS: the source calls setenv, unsetenv or mkdtemp, which the
#   Windows build gives it from the C runtime.
# - SKIP_UNDER_WINE: gtest cases that Wine cannot run (say why at the call).
# Under Wine the tests run through CTest's emulator (the toolchain files set
# it) and carry the label windows. On Linux a test linked with the Qt window
# model or the program carries the label webengine (scripts/sanitize.sh runs
# those in a pass of its own).

# Test code is compiled for a quick build rather than quick code: the code
# under test keeps the build type's optimisation. Line tables (-g1) are enough
# for the backtraces and the sanitizers' reports.
set(QINGLAN_TEST_CODE_OPTIONS -O0 -g1)

# A test linked with these can start the browser engine (every window holding
# a web view does).
set(QINGLAN_WEBENGINE_LIBS qinglan_qt qinglan_composition Qt6::WebEngineWidgets)

if(WIN32)
  set(QINGLAN_TEST_BUILD windows)
else()
  set(QINGLAN_TEST_BUILD linux)
endif()

function(qinglan_add_test name)
  cmake_parse_arguments(
    T "POSIX_SHIMS" "ONLY;MAIN;DISPLAY;TIMEOUT"
    "SOURCES;LINUX_SOURCES;WINDOWS_SOURCES;LIBS;LINUX_LIBS;WINDOWS_LIBS;DEPENDS;DEFINITIONS;SKIP_UNDER_WINE"
    ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qinglan_add_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(T_ONLY AND NOT T_ONLY MATCHES "^(linux|windows)$")
    message(FATAL_ERROR "qinglan_add_test(${name}): ONLY takes linux or windows")
  endif()
  if(T_ONLY AND NOT T_ONLY STREQUAL QINGLAN_TEST_BUILD)
    return()
  endif()
  if(NOT T_MAIN)
    set(T_MAIN plain)
  endif()
  if(NOT T_DISPLAY)
    set(T_DISPLAY none)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()

  if(WIN32)
    set(sources ${T_SOURCES} ${T_WINDOWS_SOURCES})
    set(libs ${T_LIBS} ${T_WINDOWS_LIBS})
    set(test_main qinglan_test_main_windows)
  else()
    set(sources ${T_SOURCES} ${T_LINUX_SOURCES})
    set(libs ${T_LIBS} ${T_LINUX_LIBS})
    set(test_main qinglan_test_main_${T_MAIN})
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QINGLAN_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${test_main} qinglan_test_support GTest::gtest
                                        GTest::gmock ${libs})
  if(T_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(T_POSIX_SHIMS AND WIN32)
    target_compile_options(${name} PRIVATE -include
                           ${PROJECT_SOURCE_DIR}/tests/support/win32/posix_environment.h)
  endif()

  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(WIN32)
    set_property(TEST ${name} APPEND PROPERTY LABELS windows)
    if(T_SKIP_UNDER_WINE)
      list(JOIN T_SKIP_UNDER_WINE ":" skipped)
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${skipped}")
    endif()
  else()
    if(T_DISPLAY STREQUAL "x11")
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    else()
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  if(T_DISPLAY STREQUAL "x11")
    # One X server serves them all: focus, pointer and keyboard are shared.
    set_property(TEST ${name} APPEND PROPERTY LABELS x11)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x11_display)
  endif()
  foreach(lib ${libs})
    if(NOT WIN32 AND lib IN_LIST QINGLAN_WEBENGINE_LIBS)
      set_property(TEST ${name} APPEND PROPERTY LABELS webengine)
      break()
    endif()
  endforeach()
endfunction()

# qinglan_add_test_run(<name> OF <test> [ENVIRONMENT <vars>] [LAUNCHER <command>]
#                      [TIMEOUT <s>])
# The executable of an earlier qinglan_add_test run once more under other
# conditions: more variables in its environment, or started through a
# launcher that is given the executable's path. It keeps the test's labels,
# lock and environment; on a build where the test is not made it is not
# either.
function(qinglan_add_test_run name)
  cmake_parse_arguments(T "" "OF;TIMEOUT" "ENVIRONMENT;LAUNCHER" ${ARGN})
  if(NOT TEST ${T_OF})
    return()
  endif()
  if(T_LAUNCHER)
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_OF}>)
  else()
    add_test(NAME ${name} COMMAND ${T_OF})
  endif()
  foreach(property LABELS RESOURCE_LOCK TIMEOUT ENVIRONMENT)
    get_test_property(${T_OF} ${property} value)
    if(value)
      set_tests_properties(${name} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
  endif()
endfunction()
