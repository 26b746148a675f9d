# Helper functions shared by every folder: one call per library, module, test
# and benchmark, so warnings, sanitizers and output folders are set in one place.

set(LUMORA_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(lumora_compile_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-unused-parameter)
  if(LUMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# In the fuzz preset every library carries libFuzzer's coverage counters, so
# the fuzz targets are guided by the code they call, not only their own.
if(LUMORA_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# lumora_library(NAME SOURCES ... DEPS ... [PRIVATE_DEPS ...])
# A SHARED library named after the framework or plug-in library it stands for.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${LUMORA_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  lumora_compile_options(${name})
endfunction()

# lumora_module(NAME SOURCES ... DEPS ...)
# A MODULE loaded by path at run time (a COM in-process server or a test module).
function(lumora_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${LUMORA_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  lumora_compile_options(${name})
endfunction()

# lumora_test(NAME LABEL label SOURCES ... DEPS ...)
# One GoogleTest program, its cases discovered by CTest under the given label.
function(lumora_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${LUMORA_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  lumora_compile_options(${name})
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# lumora_benchmark(NAME SOURCES ... DEPS ...)
function(lumora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LUMORA_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${LUMORA_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  lumora_compile_options(${name})
endfunction()

# lumora_fuzzer(NAME SOURCES ... DEPS ...): a libFuzzer target, built only
# in the fuzz preset (clang).
function(lumora_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LUMORA_FUZZERS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${LUMORA_ROOT})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
