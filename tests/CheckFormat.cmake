# Runs clang-format in check mode over the project's C++ files and fails with the list of files
# whose layout differs from .clang-format. Called by CTest (tests/CMakeLists.txt).
file(GLOB_RECURSE sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp
  ${SOURCE_DIR}/printing/*.h ${SOURCE_DIR}/printing/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  # One complaint per differing line; name each file once.
  string(REGEX MATCHALL "[^\n]*: (error|warning): code should be clang-formatted" complaints "${report}")
  set(drifted "")
  foreach(complaint ${complaints})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning): code should be clang-formatted$" "" file "${complaint}")
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
    list(APPEND drifted ${relative})
  endforeach()
  list(REMOVE_DUPLICATES drifted)
  list(JOIN drifted "\n  " listed)
  message(FATAL_ERROR "Files not laid out as .clang-format says (run clang-format -i on them):\n  ${listed}\n${report}")
endif()
