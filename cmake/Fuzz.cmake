# libFuzzer targets of the parsers of outside input (tests/fuzz/Fuzz*.cpp), built only in a host
# tree of their own configured with clang and PW_FUZZ=ON. Each target is also registered as a
# test that runs it once over its committed corpus, so an input that once crashed stays mended.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PW_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()

set(PW_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
# The plain core is not needed here.
set_target_properties(pw_core PROPERTIES EXCLUDE_FROM_ALL ON)

# Undefined behaviour stops the run like a crash, so the fuzzer keeps the input.
set(PW_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
add_library(pw_core_fuzz STATIC ${PW_CORE_SOURCES})
target_compile_options(pw_core_fuzz PRIVATE ${PW_FUZZ_SANITIZE} -fsanitize=fuzzer-no-link)

# minizip reads the archives, so it is fuzzed too: compiled here from the same source the Windows
# builds are made from (the dependency cache of scripts/build-deps), with the sanitizers and
# coverage. Without that source the distribution's library is linked, and only our side is seen.
if(DEFINED ENV{PW_DEPS_CACHE})
  set(PW_DEPS_CACHE $ENV{PW_DEPS_CACHE})
else()
  set(PW_DEPS_CACHE /var/cache/panewright-deps)
endif()
set(PW_MINIZIP_SOURCE ${PW_DEPS_CACHE}/src/zlib/tree/contrib/minizip)
if(EXISTS ${PW_MINIZIP_SOURCE}/unzip.c)
  add_library(pw_minizip_fuzz STATIC ${PW_MINIZIP_SOURCE}/ioapi.c ${PW_MINIZIP_SOURCE}/unzip.c
                                     ${PW_MINIZIP_SOURCE}/zip.c ${PW_FUZZ_DIR}/ZipFileInMemory.c)
  target_include_directories(pw_minizip_fuzz PRIVATE ${PW_MINIZIP_SOURCE})
  target_compile_options(pw_minizip_fuzz PRIVATE ${PW_FUZZ_SANITIZE} -fsanitize=fuzzer-no-link -w)
  # Archives read from memory (ZipFileInMemory.c): ioapi.c's standard filler is renamed.
  set_source_files_properties(${PW_MINIZIP_SOURCE}/ioapi.c PROPERTIES COMPILE_DEFINITIONS
                              fill_fopen64_filefunc=pw_stdio_fill_fopen64_filefunc)
  target_link_libraries(pw_minizip_fuzz PUBLIC pw_zlib)
  target_link_libraries(pw_core_fuzz PUBLIC pw_minizip_fuzz)
  message(STATUS "Fuzzing minizip from ${PW_MINIZIP_SOURCE}")
else()
  target_link_libraries(pw_core_fuzz PUBLIC pw_minizip)
  message(STATUS "minizip source not found in ${PW_DEPS_CACHE}: the distribution's library is used")
endif()
target_link_libraries(pw_core_fuzz PUBLIC pw_zlib OpenSSL::SSL OpenSSL::Crypto)

file(GLOB PW_FUZZ_SOURCES CONFIGURE_DEPENDS ${PW_FUZZ_DIR}/Fuzz*.cpp)
set(PW_FUZZ_TARGETS)
foreach(src ${PW_FUZZ_SOURCES})
  get_filename_component(file ${src} NAME_WE)
  string(REGEX REPLACE "^Fuzz" "" name ${file})
  add_executable(fuzz_${name} ${src})
  target_compile_options(fuzz_${name} PRIVATE ${PW_FUZZ_SANITIZE} -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE ${PW_FUZZ_SANITIZE} -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE pw_core_fuzz)
  list(APPEND PW_FUZZ_TARGETS ${name})
  # -runs=0: every corpus input once, no new ones.
  add_test(NAME fuzz.${name}
           COMMAND fuzz_${name} -runs=0 ${PW_FUZZ_DIR}/corpus/${name})
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
foreach(name ${PW_FUZZ_TARGETS})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name}\n")
endforeach()

# Writes the seed corpora from the program's own code: real records, a real backup archive,
# real HTTP replies (tests/fuzz/make-seeds).
add_executable(fuzz_seed_writer ${PW_FUZZ_DIR}/SeedWriter.cpp)
target_link_libraries(fuzz_seed_writer PRIVATE pw_core_fuzz)
target_compile_options(fuzz_seed_writer PRIVATE ${PW_FUZZ_SANITIZE})
target_link_options(fuzz_seed_writer PRIVATE ${PW_FUZZ_SANITIZE} -fsanitize=fuzzer-no-link)
