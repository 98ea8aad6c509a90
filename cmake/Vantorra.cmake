# Shared build settings: one target for warnings and include paths, one switch
# for the sanitizers, and helpers for tests, benchmarks and fuzz targets.

add_library(vantorra_config INTERFACE)
target_compile_options(vantorra_config INTERFACE -Wall -Wextra)
target_include_directories(vantorra_config INTERFACE ${PROJECT_SOURCE_DIR})

if(VANTORRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANTORRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTORRA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# True when folder NAME (a top-level folder) is part of this build.
function(vantorra_folder_enabled name out)
  if(VANTORRA_ONLY STREQUAL "" OR name STREQUAL "platform" OR name IN_LIST VANTORRA_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

macro(vantorra_add_folder name)
  vantorra_folder_enabled(${name} _enabled)
  if(_enabled AND EXISTS ${PROJECT_SOURCE_DIR}/${name}/CMakeLists.txt)
    add_subdirectory(${name})
  endif()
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

# vantorra_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target, only with VANTORRA_FUZZ.
function(vantorra_add_fuzzer name)
  if(NOT VANTORRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE vantorra_config ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
endfunction()
