# Every folder is one static library made of the .cpp files in it; files
# ending in _test.cpp form the folder's test program, _bench.cpp its
# benchmarks and _fuzz.cpp its fuzz targets. Adding a source file to a
# folder therefore needs no edit here.

set(MAREBOOK_WARNINGS -Wall -Wextra -Wpedantic)

function(marebook_library name)
  cmake_parse_arguments(ARG "QT" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${excluded}$")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(visibility PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(visibility INTERFACE)
  endif()
  target_include_directories(${name} ${visibility} "${PROJECT_SOURCE_DIR}")
  if(sources)
    target_compile_options(${name} PRIVATE ${MAREBOOK_WARNINGS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} ${visibility} Qt6::Widgets Qt6::PrintSupport)
  endif()
  if(ARG_LINKS)
    target_link_libraries(${name} ${visibility} ${ARG_LINKS})
  endif()
endfunction()

# One test program per folder; GUI tests run on the offscreen platform.
function(marebook_tests name)
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
  if(NOT MAREBOOK_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${MAREBOOK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MAREBOOK_SHARED_DIR="${MAREBOOK_SHARED_DIR}"
    MAREBOOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS ${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

function(marebook_benchmarks name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT MAREBOOK_BUILD_BENCHMARKS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${MAREBOOK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# libFuzzer targets, one per _fuzz.cpp in the folder (clang only). The
# scripts/fuzz-*.sh commands build the whole tree with
# -fsanitize=address,fuzzer-no-link so the code under test is instrumented.
function(marebook_fuzz_targets)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT MAREBOOK_BUILD_FUZZERS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    add_executable(${name} "${source}")
    target_compile_options(${name} PRIVATE ${MAREBOOK_WARNINGS} -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endforeach()
endfunction()
