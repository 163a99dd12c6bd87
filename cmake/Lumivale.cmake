# Helpers shared by every component's CMakeLists.

include(GoogleTest)

if(LUMIVALE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMIVALE_FUZZ needs clang (set CMAKE_CXX_COMPILER=clang++-16)")
  endif()
  # libstdc++ 12 hides <expected> behind a concepts level clang 16 implements
  # but does not announce.
  add_compile_options(-Wno-macro-redefined -D__cpp_concepts=202002L
                      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The warnings every target of ours builds with; errors under CI so that a
# warning never lands.
add_library(lumivale_warnings INTERFACE)
if(LUMIVALE_FUZZ)
  target_compile_options(lumivale_warnings INTERFACE -Wall)
else()
  target_compile_options(lumivale_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers -Wshadow
                         -Wconversion -Wsign-conversion)
endif()
if(LUMIVALE_WERROR)
  target_compile_options(lumivale_warnings INTERFACE -Werror)
endif()

# lumivale_library(name SOURCES ... LINKS ... PRIVATE_LINKS ... [PRIVATE_DIR dir]):
# a component library with its public include/ folder; it alone sees its
# private folder (src/ unless PRIVATE_DIR names another).
function(lumivale_library name)
  cmake_parse_arguments(ARG "" "PRIVATE_DIR" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_PRIVATE_DIR)
    set(ARG_PRIVATE_DIR src)
  endif()
  cmake_path(ABSOLUTE_PATH ARG_PRIVATE_DIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  add_library(${name} STATIC ${ARG_SOURCES})
  if(LUMIVALE_FUZZ)
    # The fuzz tree builds only what its fuzzers link.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${ARG_PRIVATE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS} lumivale_warnings)
endfunction()

# lumivale_layer(prefix layer [SOURCES_DIR dir] [SOURCES extra...] LINKS ...
# PRIVATE_LINKS ...): one layer of a component in layers, the static library
# <prefix>_<layer> made of every .cpp under SOURCES_DIR (default src/<layer>,
# subfolders included). It sees the component's public include/ and, as its
# only private folder, SOURCES_DIR: a layer cannot include another layer's
# private headers, so the compiler enforces the layering. LINKS name the
# layers (and libraries) below it.
function(lumivale_layer prefix layer)
  cmake_parse_arguments(ARG "" "SOURCES_DIR" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_SOURCES_DIR)
    set(ARG_SOURCES_DIR src/${layer})
  endif()
  cmake_path(ABSOLUTE_PATH ARG_SOURCES_DIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_SOURCES_DIR}/*.cpp)
  if(NOT sources AND NOT ARG_SOURCES)
    message(FATAL_ERROR "lumivale_layer(${prefix} ${layer}): no .cpp under ${ARG_SOURCES_DIR}")
  endif()
  lumivale_library(${prefix}_${layer} SOURCES ${sources} ${ARG_SOURCES} PRIVATE_DIR ${ARG_SOURCES_DIR}
                   LINKS ${ARG_LINKS} PRIVATE_LINKS ${ARG_PRIVATE_LINKS})
endfunction()

# lumivale_tests(name SOURCES ... LINKS ... ENVIRONMENT VAR=value...): the
# component's one GoogleTest executable, registered with ctest. Tests find
# their fixtures through LUMIVALE_FIXTURES.
function(lumivale_tests name)
  if(LUMIVALE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main lumivale_warnings)
  # Tests need no heavy optimisation; GoogleTest's headers are parsed once.
  target_compile_options(${name} PRIVATE -Og)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  target_compile_definitions(${name} PRIVATE
    LUMIVALE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  # The discovery script flattens lists: the separators reach it escaped.
  set(environment "LUMIVALE_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures" ${ARG_ENVIRONMENT})
  string(REPLACE ";" "\\;" environment "${environment}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# lumivale_fuzzer(name SOURCE file CORPUS dir LINKS ...): a libFuzzer target,
# built only in the fuzz tree. ctest replays the corpus, then fuzzes briefly.
function(lumivale_fuzzer name)
  if(NOT LUMIVALE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} lumivale_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}.corpus COMMAND ${name} -runs=0 ${ARG_CORPUS})
  # New inputs go to a scratch folder first in the list, never into the
  # committed corpus.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-found)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}.random COMMAND ${name} -max_total_time=15 -rss_limit_mb=2048
           -timeout=10 -seed=1 ${scratch} ${ARG_CORPUS})
endfunction()

# lumivale_component(name LINKS ... PRIVATE_LINKS ... TEST_LINKS ...
# TEST_ENVIRONMENT ...): the usual shape of a component folder: src/*.cpp make
# the library, tests/*.cpp its one test executable (<name>_tests).
function(lumivale_component name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;TEST_LINKS;TEST_ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  lumivale_library(lumivale_${name} SOURCES ${sources} LINKS ${ARG_LINKS}
                   PRIVATE_LINKS ${ARG_PRIVATE_LINKS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    lumivale_tests(${name}_tests SOURCES ${tests} LINKS lumivale_${name} ${ARG_TEST_LINKS}
                   ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
  endif()
endfunction()
