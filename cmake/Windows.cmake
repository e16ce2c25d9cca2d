# Windows builds with mingw-w64. Every binary links the C and C++ runtimes statically so the
# program folder runs on a clean Windows without any mingw DLL.
set(PW_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800 NOMINMAX
                        WIN32_LEAN_AND_MEAN)

# The mingw zlib package finds its import library first; the program folder must not need
# zlib1.dll, so link its static archive instead.
find_library(PW_ZLIB_STATIC NAMES libz.a REQUIRED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${PW_ZLIB_STATIC}"
                      IMPORTED_LOCATION_RELEASE "${PW_ZLIB_STATIC}"
                      IMPORTED_LOCATION_DEBUG "${PW_ZLIB_STATIC}")

set(PW_DEPS_ROOT "/var/cache/panewright-deps" CACHE PATH "Cross-built third-party libraries")
set(PW_DEPS_DIR "${PW_DEPS_ROOT}/${PW_TRIPLET}")

# Third-party libraries cross-built by scripts/build-deps.
# An imported library, so that the linker always sees zlib after minizip.
add_library(pw_minizip_static STATIC IMPORTED)
set_target_properties(pw_minizip_static PROPERTIES IMPORTED_LOCATION ${PW_DEPS_DIR}/lib/libminizip.a
                      INTERFACE_LINK_LIBRARIES pw_zlib)
add_library(pw_minizip INTERFACE)
target_include_directories(pw_minizip SYSTEM INTERFACE ${PW_DEPS_DIR}/include)
target_link_libraries(pw_minizip INTERFACE pw_minizip_static)
add_library(pw_openssl INTERFACE)
target_include_directories(pw_openssl SYSTEM INTERFACE ${PW_DEPS_DIR}/include)
target_link_libraries(pw_openssl INTERFACE ${PW_DEPS_DIR}/lib/libssl.a ${PW_DEPS_DIR}/lib/libcrypto.a
                      ws2_32 crypt32 bcrypt advapi32 user32 gdi32)
# The HTTP client's TLS mode sits in the portable core.
target_link_libraries(pw_core PUBLIC pw_openssl)

# Windows test binaries run through Wine, only when CTest runs them.
# Each build tree's parent folder holds its own Wine prefix ("wine"), so separate trees never share
# a registry or a Wine server.
get_filename_component(PW_BUILD_ROOT "${CMAKE_BINARY_DIR}/.." ABSOLUTE)
file(WRITE ${CMAKE_BINARY_DIR}/wine-exec
     "#!/bin/sh\nPW_WINEPREFIX=\"\${PW_WINEPREFIX:-${PW_BUILD_ROOT}/wine}\" exec ${CMAKE_SOURCE_DIR}/scripts/wine-exec \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/wine-exec PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-exec)

# The hook procedures, built for each target as a DLL without any runtime: they run inside other
# programs on every message and must not allocate, lock or fail.
include(cmake/HookLibrary.cmake)

# Small Windows programs that own real top-level windows for the end-to-end tests.
add_executable(TestWindow WIN32 ${CMAKE_SOURCE_DIR}/tests/programs/TestWindow.cpp)
target_link_options(TestWindow PRIVATE ${PW_STATIC_RUNTIME})
target_link_libraries(TestWindow PRIVATE user32 gdi32)

# The hook overhead benchmark (scripts/bench-hooks) and its hook library that only passes calls on.
add_library(MinimalHooks SHARED ${CMAKE_SOURCE_DIR}/tests/programs/MinimalHooks.cpp
                                ${CMAKE_SOURCE_DIR}/tests/programs/MinimalHooks.def)
pw_hook_library_options(MinimalHooks MinimalHooks)

# The placement benchmark (scripts/bench-placement) and the floor's hook library: a shell hook
# that only posts new windows to the benchmark's own placer.
add_library(FloorHooks SHARED ${CMAKE_SOURCE_DIR}/tests/programs/FloorHooks.cpp
                              ${CMAKE_SOURCE_DIR}/tests/programs/FloorHooks.def)
pw_hook_library_options(FloorHooks FloorHooks)

function(pw_windows_path out unix_path)
  string(REPLACE "/" "\\\\" p "${unix_path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

include(cmake/Resources.cmake)

# The program's own code, in a library shared by the program and the Windows tests.
pw_glob_win32(PW_APP_SOURCES framework ui net hooklib engine dialogs update app)
list(FILTER PW_APP_SOURCES EXCLUDE REGEX "/app/win32/WinMain\\.cpp$")
add_library(pw_app STATIC ${PW_APP_SOURCES})
target_link_libraries(pw_app PUBLIC pw_core pw_minizip pw_openssl
                      user32 gdi32 msimg32 kernel32 advapi32 shell32 comctl32 comdlg32 version
                      psapi ole32 oleaut32 oleacc uuid uxtheme wsock32 shlwapi)

# Shows a dialog of the program on its own, for screenshots of the dialogs.
add_executable(DialogPreview WIN32 ${CMAKE_SOURCE_DIR}/tests/programs/DialogPreview.cpp
                                   ${PW_RESOURCE_FILE})
target_link_options(DialogPreview PRIVATE ${PW_STATIC_RUNTIME})
target_link_libraries(DialogPreview PRIVATE pw_app)
add_dependencies(DialogPreview pw_resources)

add_executable(Panewright WIN32 ${CMAKE_SOURCE_DIR}/app/win32/WinMain.cpp ${PW_RESOURCE_FILE})
target_link_options(Panewright PRIVATE ${PW_STATIC_RUNTIME})
target_link_libraries(Panewright PRIVATE pw_app)
add_dependencies(Panewright pw_resources PanewrightHooks)

if(PW_TARGET STREQUAL "win64")
  # Deliverables: the helper and its hook library.
  set_target_properties(TestWindow PROPERTIES OUTPUT_NAME TestWindow64)
  pw_glob(PW_HELPER_SOURCES helper64)
  add_executable(Panewright64 WIN32 ${PW_HELPER_SOURCES} ${CMAKE_SOURCE_DIR}/hooklib/win32/HookSet.cpp
                              ${CMAKE_SOURCE_DIR}/resources/Helper64.rc)
  target_link_options(Panewright64 PRIVATE ${PW_STATIC_RUNTIME})
  target_link_libraries(Panewright64 PRIVATE user32)
  add_dependencies(Panewright64 PanewrightHooks pw_resources)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/Helper64.rc PROPERTIES OBJECT_DEPENDS
                              "${CMAKE_SOURCE_DIR}/resources/Helper64.manifest;${PW_RES_DIR}/version.h")
  install(TARGETS Panewright64 PanewrightHooks RUNTIME DESTINATION .)

  # The program is a 32-bit deliverable. A 64-bit build of the same sources, with a 64-bit hook
  # library under the 32-bit one's name, lets the Windows tests run where the machine cannot
  # execute 32-bit code (a Wine without its 32-bit loader).
  set(PW_TEST_DIST ${CMAKE_BINARY_DIR}/testdist)
  add_library(PanewrightHooksAsProgram SHARED ${PW_HOOK_SOURCES})
  pw_hook_library_options(PanewrightHooksAsProgram Panewright)
  set_target_properties(PanewrightHooksAsProgram Panewright PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${PW_TEST_DIST})
  add_dependencies(Panewright PanewrightHooksAsProgram)
else()
  set_target_properties(TestWindow PROPERTIES OUTPUT_NAME TestWindow32)
  install(TARGETS Panewright PanewrightHooks RUNTIME DESTINATION .)
  set(PW_TEST_DIST "${PW_BUILD_ROOT}/dist/Panewright")
endif()

# The help file, in the program folder beside the program.
include(cmake/Help.cmake)

# --- the Windows tests, run through Wine by CTest -----------------------------------------
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE ${PW_TEST_CODE_OPTIONS})
include(GoogleTest)

file(GLOB PW_WIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp
     ${CMAKE_SOURCE_DIR}/tests/win/support/*.cpp ${CMAKE_SOURCE_DIR}/tests/shared/*.cpp)
# The HTTP client's tests run against the local server under Wine too.
list(APPEND PW_WIN_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/unit/HttpClientTest.cpp)
add_executable(win_tests ${PW_WIN_TEST_SOURCES} ${PW_RESOURCE_FILE})
add_dependencies(win_tests pw_resources Panewright TestWindow)
if(TARGET pw_help)
  add_dependencies(win_tests pw_help)
endif()
target_compile_options(win_tests PRIVATE ${PW_TEST_CODE_OPTIONS})
target_link_options(win_tests PRIVATE ${PW_STATIC_RUNTIME})
target_link_libraries(win_tests PRIVATE pw_app gtest)

pw_windows_path(PW_TEST_DIST_WIN "${PW_TEST_DIST}")
pw_windows_path(PW_BUILD_ROOT_WIN "${PW_BUILD_ROOT}")
pw_windows_path(PW_SOURCE_WIN "${CMAKE_SOURCE_DIR}")
target_compile_definitions(win_tests PRIVATE
  PW_DIST_DIR="${PW_TEST_DIST_WIN}"
  PW_BUILD_ROOT="${PW_BUILD_ROOT_WIN}"
  PW_SOURCE_DIR="${PW_SOURCE_WIN}")

# The benchmark programs start the program under test like the end-to-end tests do, with the
# test support: pw_bench(NAME [TARGET ...]) builds tests/programs/NAME.cpp after the targets it
# starts.
function(pw_bench name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/programs/${name}.cpp
                         ${CMAKE_SOURCE_DIR}/tests/win/support/TestSupport.cpp)
  add_dependencies(${name} Panewright ${ARGN})
  target_link_options(${name} PRIVATE ${PW_STATIC_RUNTIME})
  target_link_libraries(${name} PRIVATE pw_core user32 advapi32 shell32)
  target_compile_definitions(${name} PRIVATE
    PW_DIST_DIR="${PW_TEST_DIST_WIN}"
    PW_BUILD_ROOT="${PW_BUILD_ROOT_WIN}")
endfunction()
pw_bench(PlacementBench TestWindow FloorHooks)
pw_bench(QuitBench)
pw_bench(JournalBench TestWindow)  # kills the program under test and reads what it left
pw_bench(HookBench MinimalHooks)   # its row "Panewright as shipped"
# Listing the tests runs the test binary, so a configuration whose code this machine cannot
# execute (32-bit, where Wine's 32-bit loader fails) registers none; scripts/build decides.
option(PW_RUN_WINDOWS_TESTS "Register the Windows tests of this configuration with CTest" ON)
if(PW_RUN_WINDOWS_TESTS)
  gtest_discover_tests(win_tests TEST_PREFIX "${PW_TARGET}." DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  # A backup the program writes, tested by the build machine's own ZIP tool.
  add_test(NAME ${PW_TARGET}.ArchiveTestedByUnzip
           COMMAND ${CMAKE_SOURCE_DIR}/tests/check-archive ${CMAKE_BINARY_DIR})
  set_tests_properties(${PW_TARGET}.ArchiveTestedByUnzip PROPERTIES TIMEOUT 300)
endif()

if(PW_TARGET STREQUAL "win32")
  # Every binary's imports stay within the system's DLLs; the hook libraries export the four
  # decorated names.
  add_test(NAME binaries.imports_and_exports
           COMMAND ${CMAKE_SOURCE_DIR}/tests/check-binaries
                   ${PW_BUILD_ROOT}/dist/Panewright)
  set_tests_properties(binaries.imports_and_exports PROPERTIES ENVIRONMENT PW_NO_EMULATOR=1)
  # Every shipped program carries its application manifest, well-formed and as declared.
  set(PW_DIST ${PW_BUILD_ROOT}/dist)
  add_test(NAME binaries.manifests
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/check-manifests
                   ${PW_DIST}/Panewright/Panewright.exe=asInvoker
                   ${PW_DIST}/Panewright/Panewright64.exe=asInvoker
                   ${PW_DIST}/Panewright-${PROJECT_VERSION}-setup.exe=requireAdministrator+newer)
endif()
include(cmake/Installer.cmake)
