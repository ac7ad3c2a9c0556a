# Tests that run Windows programs under Wine, in the build tree's own prefix.
find_program(WINE_PROGRAM wine)
set(LAUNCH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# add_wine_test(NAME [PROGRAM] [SLOW] [TIMEOUT seconds] COMMAND ...)
# Adds a test labelled "wine" that runs alone (Wine's server and the prefix
# are shared), within TIMEOUT (default 300 s), once the fixture wine_prefix
# has made the prefix. SLOW labels it "slow" too. With PROGRAM, COMMAND is a
# Windows program, run by Wine itself in the prefix; otherwise a script,
# given the prefix by its own options.
function(add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 WINE_TEST "PROGRAM;SLOW" "TIMEOUT" "COMMAND")
  if(NOT WINE_TEST_TIMEOUT)
    set(WINE_TEST_TIMEOUT 300)
  endif()
  set(command ${WINE_TEST_COMMAND})
  if(WINE_TEST_PROGRAM)
    set(command ${CMAKE_COMMAND} -E env WINEPREFIX=${LAUNCH_WINE_PREFIX} WINEDEBUG=-all
      --unset=DISPLAY ${WINE_PROGRAM} ${WINE_TEST_COMMAND})
  endif()
  set(labels wine)
  if(WINE_TEST_SLOW)
    list(APPEND labels slow)
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" RUN_SERIAL ON
    TIMEOUT ${WINE_TEST_TIMEOUT} FIXTURES_REQUIRED wine_prefix)
endfunction()

# The fixture: the prefix and its locales, made once before the first Wine test.
function(add_wine_prefix_fixture)
  add_test(NAME wine_prefix
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/wine/make_prefix.py
      --prefix ${LAUNCH_WINE_PREFIX})
  set_tests_properties(wine_prefix PROPERTIES LABELS wine RUN_SERIAL ON TIMEOUT 300
    FIXTURES_SETUP wine_prefix)
endfunction()
