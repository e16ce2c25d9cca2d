# Source layout: each subsystem folder holds its portable code directly, and its Win32 code in a
# `win32/` subfolder. New files are picked up without editing the build.
function(pw_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(pw_glob_win32 out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/win32/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zlib for every configuration (the host's and the mingw package's).
find_package(ZLIB REQUIRED)
add_library(pw_zlib INTERFACE)
target_link_libraries(pw_zlib INTERFACE ZLIB::ZLIB)
