# vorstel_add_test_shards(<target> [NAME <name>] [SHARDS <n>] [TIMEOUT <s>] [COST <c>] [SLOTS <s>]
#                         [ENVIRONMENT <VAR=value>...] [LAUNCHER <command>...] [ARGS <arg>...])
#
# Registers a GoogleTest program with CTest as <n> entries (<name>, or <name>_1of<n> ... when
# <n> > 1), each one process that runs its share of the program's tests through GoogleTest's own
# sharding. A process per test would start the program thousands of times, which costs more than
# the tests themselves; a process per share still lets ctest -j spread a long program over the
# cores. A failing entry prints the program's output, which names the failing tests; run the
# program with --gtest_filter=<Suite.Test> to repeat one.
#
# LAUNCHER is put before the program (xvfb-run for a real display): @SHARD@ in it is replaced by
# the shard's number, counted from 0. COST is passed on to CTest, which starts costly entries first
# when it has no timings of its own yet (a fresh clone). SLOTS is how many of CTest's slots an
# entry takes (its PROCESSORS); without it, VORSTEL_TEST_SLOTS (see vorstel_give_tests_their_slots).
function(vorstel_add_test_shards target)
  cmake_parse_arguments(arg "" "NAME;SHARDS;TIMEOUT;COST;SLOTS" "ENVIRONMENT;LAUNCHER;ARGS" ${ARGN})
  if(NOT arg_NAME)
    set(arg_NAME ${target})
  endif()
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(arg_SHARDS EQUAL 1)
      set(name ${arg_NAME})
    else()
      math(EXPR number "${shard} + 1")
      set(name ${arg_NAME}_${number}of${arg_SHARDS})
    endif()
    string(REPLACE "@SHARD@" "${shard}" launcher "${arg_LAUNCHER}")
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${target}> ${arg_ARGS})
    set(environment ${arg_ENVIRONMENT} "GTEST_TOTAL_SHARDS=${arg_SHARDS}" "GTEST_SHARD_INDEX=${shard}"
                    "GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${environment}")
    if(arg_COST)
      set_tests_properties(${name} PROPERTIES COST ${arg_COST})
    endif()
    if(arg_SLOTS)
      set_tests_properties(${name} PROPERTIES PROCESSORS ${arg_SLOTS})
    endif()
  endforeach()
endfunction()

# CTest's slots. scripts/test.sh runs `ctest -j <cores × VORSTEL_TEST_SLOTS>`, and an entry that
# keeps a core busy takes VORSTEL_TEST_SLOTS of them (its PROCESSORS), so such entries run one per
# core. An entry that mostly waits (a share of the window's tests, which waits for the window to
# settle between steps) says SLOTS 1: several of them share a core, which a two-core machine needs
# to run the window's tests in its budget.
set(VORSTEL_TEST_SLOTS 2)

# Gives every test of the current folder's CMakeLists.txt that has no PROCESSORS of its own
# VORSTEL_TEST_SLOTS of them; each CMakeLists.txt that adds tests calls it at its end.
function(vorstel_give_tests_their_slots)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} PROCESSORS slots)
    if(NOT slots)
      set_tests_properties(${test} PROPERTIES PROCESSORS ${VORSTEL_TEST_SLOTS})
    endif()
  endforeach()
endfunction()

# A test program's sources compile in the larger batches, in the `large_batches` pool
# (CMakeLists.txt).
function(vorstel_test_program_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VORSTEL_LARGE_UNITY_BATCH_SIZE}
                                             JOB_POOL_COMPILE large_batches)
endfunction()
