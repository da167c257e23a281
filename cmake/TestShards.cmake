# vorstel_add_test_shards(<target> [NAME <name>] [SHARDS <n>] [TIMEOUT <s>] [COST <c>]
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
# when it has no timings of its own yet (a fresh clone).
function(vorstel_add_test_shards target)
  cmake_parse_arguments(arg "" "NAME;SHARDS;TIMEOUT;COST" "ENVIRONMENT;LAUNCHER;ARGS" ${ARGN})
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
    set(environment ${arg_ENVIRONMENT} "GTEST_TOTAL_SHARDS=${arg_SHARDS}" "GTEST_SHARD_INDEX=${shard}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${environment}")
    if(arg_COST)
      set_tests_properties(${name} PROPERTIES COST ${arg_COST})
    endif()
  endforeach()
endfunction()
