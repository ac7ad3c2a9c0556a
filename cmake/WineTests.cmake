# Tests that run Windows programs under Wine, in the build tree's own
# prefixes: the Wine tests run in lanes, each lane a prefix (and a Wine
# server) of its own, its tests one after another, the lanes side by side.
find_program(WINE_PROGRAM wine)
set(LAUNCH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(LAUNCH_WINE_LANES 2 CACHE STRING "How many Wine tests run at once, each lane in a prefix of its own")

# The prefix of lane `lane` into `out`: lane 0's is LAUNCH_WINE_PREFIX.
function(wine_lane_prefix lane out)
  if(lane EQUAL 0)
    set(${out} ${LAUNCH_WINE_PREFIX} PARENT_SCOPE)
  else()
    set(${out} ${LAUNCH_WINE_PREFIX}-lane${lane} PARENT_SCOPE)
  endif()
endfunction()

# add_wine_test(NAME [PROGRAM] [SLOW] [LANE n] [TIMEOUT seconds] COMMAND ...)
# Adds a test labelled "wine" that runs in lane n (default 0; a lane past
# the last wraps round) alone in its lane, within TIMEOUT (default 300 s),
# once its lane's prefix is made; where COMMAND names LAUNCH_WINE_PREFIX,
# the lane's prefix takes its place. SLOW labels it "slow" too. With
# PROGRAM, COMMAND is a Windows program, run by Wine itself in the prefix;
# otherwise a script, given the prefix by its own options.
function(add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 WINE_TEST "PROGRAM;SLOW" "TIMEOUT;LANE" "COMMAND")
  if(NOT WINE_TEST_TIMEOUT)
    set(WINE_TEST_TIMEOUT 300)
  endif()
  if(NOT WINE_TEST_LANE)
    set(WINE_TEST_LANE 0)
  endif()
  math(EXPR lane "${WINE_TEST_LANE} % ${LAUNCH_WINE_LANES}")
  wine_lane_prefix(${lane} prefix)
  set(command)
  foreach(argument IN LISTS WINE_TEST_COMMAND)
    string(REPLACE "${LAUNCH_WINE_PREFIX}" "${prefix}" argument "${argument}")
    list(APPEND command "${argument}")
  endforeach()
  if(WINE_TEST_PROGRAM)
    set(command ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} WINEDEBUG=-all
      --unset=DISPLAY ${WINE_PROGRAM} ${command})
  endif()
  set(labels wine)
  if(WINE_TEST_SLOW)
    list(APPEND labels slow)
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" RESOURCE_LOCK wine_lane${lane}
    TIMEOUT ${WINE_TEST_TIMEOUT} FIXTURES_REQUIRED wine_prefix_lane${lane})
endfunction()

# The fixtures: the locales the prefixes share, made first; then each lane's
# prefix, made once before the first Wine test of the lane.
function(add_wine_prefix_fixture)
  set(make ${CMAKE_SOURCE_DIR}/tests/wine/make_prefix.py)
  add_test(NAME wine_locales
    COMMAND Python3::Interpreter ${make} --locales ${CMAKE_BINARY_DIR}/locales)
  set_tests_properties(wine_locales PROPERTIES LABELS wine TIMEOUT 300
    FIXTURES_SETUP wine_locales)
  math(EXPR last "${LAUNCH_WINE_LANES} - 1")
  foreach(lane RANGE ${last})
    wine_lane_prefix(${lane} prefix)
    add_test(NAME wine_prefix_lane${lane}
      COMMAND Python3::Interpreter ${make} --prefix ${prefix}
        --locales ${CMAKE_BINARY_DIR}/locales)
    set_tests_properties(wine_prefix_lane${lane} PROPERTIES LABELS wine TIMEOUT 300
      RESOURCE_LOCK wine_lane${lane} FIXTURES_SETUP wine_prefix_lane${lane}
      FIXTURES_REQUIRED wine_locales)
  endforeach()
endfunction()
