# The hook procedures as a DLL: exported under the decorated names the program looks up, linked
# against user32 and kernel32 only, with no C runtime at all (they run inside other programs on
# every message and must not allocate, lock or fail).
set(PW_HOOK_SOURCES ${CMAKE_SOURCE_DIR}/hooklib/dll/HookProcs.cpp
                    ${CMAKE_SOURCE_DIR}/hooklib/dll/HookProcs.def)

function(pw_hook_library_options target output_name)
  if(PW_TARGET STREQUAL "win64")
    set(entry DllEntry)
  else()
    set(entry _DllEntry@12)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output_name} PREFIX "")
  target_compile_options(${target} PRIVATE -O2 -fno-exceptions -fno-rtti
                         -fno-asynchronous-unwind-tables -fno-stack-protector -ffreestanding)
  target_link_options(${target} PRIVATE -nostdlib -nostartfiles -Wl,--entry,${entry}
                      -Wl,--enable-stdcall-fixup)
  target_link_libraries(${target} PRIVATE user32 kernel32)
endfunction()

add_library(PanewrightHooks SHARED ${PW_HOOK_SOURCES})
if(PW_TARGET STREQUAL "win64")
  pw_hook_library_options(PanewrightHooks Panewright64)
else()
  pw_hook_library_options(PanewrightHooks Panewright)
endif()
