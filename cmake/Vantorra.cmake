# Shared build settings: one target for warnings and include paths, one switch
# for the sanitizers, and helpers for tests, benchmarks and fuzz targets.

add_library(vantorra_config INTERFACE)
# Conversion warnings stay off: -1 means "none" throughout, and the values
# cross between int and size_t on purpose. VANTORRA_WERROR makes every warning
# an error (the test script sets it).
option(VANTORRA_WERROR "Treat warnings as errors" OFF)
target_compile_options(vantorra_config INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wimplicit-fallthrough
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>
  # GCC 12 reports false -Wrestrict and -Wstringop-overread findings inside
  # libstdc++'s std::string when it optimises (GCC bugs 105329, 105651), so
  # the Release build could not keep warnings as errors.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-stringop-overread>
  $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local -Wunreachable-code -Wextra-semi>
  $<$<BOOL:${VANTORRA_WERROR}>:-Werror>)
target_include_directories(vantorra_config INTERFACE ${PROJECT_SOURCE_DIR})

if(VANTORRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANTORRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTORRA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # UndefinedBehaviorSanitizer too: undefined behaviour is a finding like any crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The top-level folders, each with the folders it needs (its tests' needs
# included). VANTORRA_ONLY names some of them; the folders they need are built
# with them, so no folder has to check whether another one is there.
set(VANTORRA_FOLDERS platform gamehost editor tools netlyx musicserver missionmodule)
set(_vantorra_needs_gamehost platform)
set(_vantorra_needs_editor platform tools gamehost)
set(_vantorra_needs_tools editor)
set(_vantorra_needs_netlyx platform)
set(_vantorra_needs_musicserver platform gamehost)
set(_vantorra_needs_missionmodule platform gamehost)

# VANTORRA_BUILT_FOLDERS: the folders of this build, in the order of
# VANTORRA_FOLDERS. A name in VANTORRA_ONLY that is no folder is an error.
function(vantorra_choose_folders)
  if(VANTORRA_ONLY STREQUAL "")
    set(VANTORRA_BUILT_FOLDERS ${VANTORRA_FOLDERS} PARENT_SCOPE)
    return()
  endif()
  set(wanted platform ${VANTORRA_ONLY})
  set(closed)
  while(wanted)
    list(POP_FRONT wanted name)
    if(NOT name IN_LIST VANTORRA_FOLDERS)
      message(FATAL_ERROR "VANTORRA_ONLY: \"${name}\" is not one of ${VANTORRA_FOLDERS}")
    endif()
    if(NOT name IN_LIST closed)
      list(APPEND closed ${name})
      list(APPEND wanted ${_vantorra_needs_${name}})
    endif()
  endwhile()
  set(built)
  foreach(name IN LISTS VANTORRA_FOLDERS)
    if(name IN_LIST closed)
      list(APPEND built ${name})
    endif()
  endforeach()
  set(VANTORRA_BUILT_FOLDERS ${built} PARENT_SCOPE)
endfunction()

# add_subdirectory that names the missing folder: a folder or CMake file that is
# not there stops the configure instead of making a smaller build.
macro(vantorra_add_subdirectory dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing")
  endif()
  add_subdirectory(${dir})
endmacro()

# vantorra_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest program registered with CTest. QT runs it offscreen.
function(vantorra_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vantorra_config ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VANTORRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VANTORRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  set(env ${T_ENVIRONMENT})
  if(T_QT)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  list(APPEND env VANTORRA_NO_DIALOGS=1)
  # The environment goes through an emulator command, because a list passed as
  # the ENVIRONMENT property of discovered tests keeps only its first entry.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
  # A test that hangs fails after two minutes instead of holding up the run.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# vantorra_add_benchmark(NAME SOURCES ... LIBS ...)
function(vantorra_add_benchmark name)
  if(NOT VANTORRA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE vantorra_config ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE VANTORRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VANTORRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# vantorra_add_fuzz_target(NAME SOURCES ... LIBS ...): the fuzz target fuzz_NAME,
# whose inputs live in tests/fuzz/corpus/NAME and tests/fuzz/regressions/NAME.
# With VANTORRA_FUZZ it is a libFuzzer program (scripts/fuzz.sh runs them). In the
# test builds it is a plain program that feeds the target every file of both
# folders once, registered with CTest as fuzz_NAME, so every test run replays
# every corpus under the build's own compiler and sanitizers.
function(vantorra_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${F_SOURCES})
  target_link_libraries(${target} PRIVATE vantorra_config ${F_LIBS})
  target_compile_definitions(${target} PRIVATE VANTORRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(VANTORRA_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  target_link_libraries(${target} PRIVATE vantorra_fuzz_replay)
  set(inputs ${PROJECT_SOURCE_DIR}/tests/fuzz)
  add_test(NAME ${target} COMMAND ${target} ${inputs}/corpus/${name} ${inputs}/regressions/${name})
  set_tests_properties(${target} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
