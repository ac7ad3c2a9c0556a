# Tests that run Windows programs under Wine, in the build tree's own prefix.
find_program(WINE_PROGRAM wine)
set(LAUNCH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# add_wine_test(NAME [FIRST] [PROGRAM] [TIMEOUT seconds] COMMAND ...)
# Adds a test labelled "wine" that runs alone (Wine's server and the prefix
# are shared), within TIMEOUT (default 300 s), after the first Wine test,
# which makes the prefix; FIRST marks that one. With PROGRAM, COMMAND is a
# Windows program, run by Wine itself in the prefix; otherwise a script,
# given the prefix by its own options.
function(add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 WINE_TEST "FIRST;PROGRAM" "TIMEOUT" "COMMAND")
  if(NOT WINE_TEST_TIMEOUT)
    set(WINE_TEST_TIMEOUT 300)
  endif()
  set(command ${WINE_TEST_COMMAND})
  if(WINE_TEST_PROGRAM)
    set(command ${CMAKE_COMMAND} -E env WINEPREFIX=${LAUNCH_WINE_PREFIX} WINEDEBUG=-all
      --unset=DISPLAY ${WINE_PROGRAM} ${WINE_TEST_COMMAND})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS wine RUN_SERIAL ON TIMEOUT ${WINE_TEST_TIMEOUT})
  if(NOT WINE_TEST_FIRST)
    set_tests_properties(${name} PROPERTIES DEPENDS wine_end_to_end)
  endif()
endfunction()
