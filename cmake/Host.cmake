# Native Linux build: unit tests (with sanitizers) and benchmarks of the portable core.
find_package(GTest REQUIRED)
include(GoogleTest)

# minizip from the distribution's package.
find_library(PW_MINIZIP_LIBRARY NAMES minizip REQUIRED)
add_library(pw_minizip INTERFACE)
target_link_libraries(pw_minizip INTERFACE ${PW_MINIZIP_LIBRARY} pw_zlib)

# TLS of the HTTP client.
find_package(OpenSSL REQUIRED)
target_link_libraries(pw_core PUBLIC OpenSSL::SSL OpenSSL::Crypto)

set(PW_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer)

# A fuzzing tree builds only the fuzz targets.
option(PW_FUZZ "Build the libFuzzer targets (clang only) instead of the tests and benchmarks" OFF)
if(PW_FUZZ)
  include(cmake/Fuzz.cmake)
  return()
endif()

file(GLOB PW_UNIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp
     ${CMAKE_SOURCE_DIR}/tests/shared/*.cpp)
# The core is compiled once more with sanitizers for the tests; the plain library serves benchmarks.
add_library(pw_core_san STATIC ${PW_CORE_SOURCES})
target_compile_options(pw_core_san PRIVATE ${PW_SANITIZE})
target_link_libraries(pw_core_san PUBLIC pw_minizip pw_zlib OpenSSL::SSL OpenSSL::Crypto)

add_executable(unit_tests ${PW_UNIT_SOURCES})
target_compile_options(unit_tests PRIVATE ${PW_SANITIZE} ${PW_TEST_CODE_OPTIONS})
target_link_options(unit_tests PRIVATE ${PW_SANITIZE})
target_link_libraries(unit_tests PRIVATE pw_core_san GTest::gtest GTest::gtest_main)
target_compile_definitions(unit_tests PRIVATE PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)
# The program's folders stay layers that point only down (the README's table of folders).
add_test(NAME layers COMMAND ${CMAKE_SOURCE_DIR}/tests/check-layers ${CMAKE_SOURCE_DIR})
# The emulator that runs Wine's 32-bit side where the kernel does not, with the library that
# mends it, answers a 32-bit probe as the kernel does.
add_test(NAME emulator COMMAND ${CMAKE_SOURCE_DIR}/tests/check-emulator ${CMAKE_SOURCE_DIR})

find_package(benchmark QUIET)
file(GLOB PW_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(benchmark_FOUND AND PW_BENCH_SOURCES)
  foreach(src ${PW_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_compile_options(bench_${name} PRIVATE -O2)
    target_link_libraries(bench_${name} PRIVATE pw_core benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endif()
