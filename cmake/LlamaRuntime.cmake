# The local model runtime: llama.cpp 0.4.0, prebuilt, as scripts/setup.sh fetches it (through
# scripts/fetch-llama-runtime.sh) into a cache outside the clone. When it is there:
#   VORSTEL_HAVE_LLAMA            ON
#   vorstel::llama                the library and its headers (ggml's come along)
#   vorstel::ggml_base            ggml's base library, for code that writes model files (tests)
# When it is not, the build goes on without it and the Qwen back end reports itself unavailable.
#
# The folder is VORSTEL_LLAMA_RUNTIME_DIR (a cache variable, or the environment variable of that
# name), else $XDG_CACHE_HOME/vorstel/llama-runtime/3.21.1, else ~/.cache/vorstel/llama-runtime/3.21.1.

if(DEFINED ENV{VORSTEL_LLAMA_RUNTIME_DIR} AND NOT "$ENV{VORSTEL_LLAMA_RUNTIME_DIR}" STREQUAL "")
  set(_vorstel_llama_default "$ENV{VORSTEL_LLAMA_RUNTIME_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
  set(_vorstel_llama_default "$ENV{XDG_CACHE_HOME}/vorstel/llama-runtime/3.21.1")
else()
  set(_vorstel_llama_default "$ENV{HOME}/.cache/vorstel/llama-runtime/3.21.1")
endif()
set(VORSTEL_LLAMA_RUNTIME_DIR "${_vorstel_llama_default}" CACHE PATH "Folder of the prebuilt llama.cpp runtime")

set(VORSTEL_HAVE_LLAMA OFF)
set(_vorstel_llama_lib "${VORSTEL_LLAMA_RUNTIME_DIR}/lib")
set(_vorstel_llama_include "${VORSTEL_LLAMA_RUNTIME_DIR}/include")
if(EXISTS "${VORSTEL_LLAMA_RUNTIME_DIR}/READY"
   AND EXISTS "${_vorstel_llama_include}/llama.h"
   AND EXISTS "${_vorstel_llama_lib}/libllama.v0.4.0.so"
   AND EXISTS "${_vorstel_llama_lib}/libggml.v0.4.0.so"
   AND EXISTS "${_vorstel_llama_lib}/libggml-base.so")
  set(VORSTEL_HAVE_LLAMA ON)

  add_library(vorstel::ggml_base SHARED IMPORTED)
  set_target_properties(vorstel::ggml_base PROPERTIES
    IMPORTED_LOCATION "${_vorstel_llama_lib}/libggml-base.so"
    IMPORTED_SONAME "libggml-base.so"
    INTERFACE_INCLUDE_DIRECTORIES "${_vorstel_llama_include}")

  add_library(vorstel::ggml SHARED IMPORTED)
  set_target_properties(vorstel::ggml PROPERTIES
    IMPORTED_LOCATION "${_vorstel_llama_lib}/libggml.v0.4.0.so"
    IMPORTED_SONAME "libggml.v0.4.0.so"
    INTERFACE_LINK_LIBRARIES vorstel::ggml_base)

  add_library(vorstel::llama SHARED IMPORTED)
  set_target_properties(vorstel::llama PROPERTIES
    IMPORTED_LOCATION "${_vorstel_llama_lib}/libllama.v0.4.0.so"
    IMPORTED_SONAME "libllama.v0.4.0.so"
    INTERFACE_INCLUDE_DIRECTORIES "${_vorstel_llama_include}"
    INTERFACE_LINK_LIBRARIES "vorstel::ggml;${CMAKE_DL_LIBS}")

  message(STATUS "Model runtime: llama.cpp from ${VORSTEL_LLAMA_RUNTIME_DIR}")
else()
  message(STATUS "Model runtime: not found in ${VORSTEL_LLAMA_RUNTIME_DIR} (run scripts/setup.sh); "
                 "the Qwen back end reports itself unavailable")
endif()
