# The help file Panewright.chm, compiled with the Free Pascal help compiler from the HTML pages in
# help/. The 32-bit build installs it into the program folder; the 64-bit build copies it into
# the folder its Windows tests start the program from.
find_program(PW_CHMCMD chmcmd)
if(NOT PW_CHMCMD)
  message(WARNING "chmcmd not found (Free Pascal utilities): Panewright.chm is not built")
  return()
endif()

file(GLOB PW_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(PW_HELP_WORK ${CMAKE_BINARY_DIR}/help)
set(PW_HELP_FILE ${PW_HELP_WORK}/Panewright.chm)
# The compiler writes next to its project file, so it works on a fresh copy of the sources.
add_custom_command(
  OUTPUT ${PW_HELP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PW_HELP_WORK}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${PW_HELP_WORK}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PW_HELP_WORK} ${PW_CHMCMD} Panewright.hhp
  DEPENDS ${PW_HELP_SOURCES}
  VERBATIM)

if(PW_TARGET STREQUAL "win64")
  add_custom_command(
    OUTPUT ${PW_TEST_DIST}/Panewright.chm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PW_TEST_DIST}
    COMMAND ${CMAKE_COMMAND} -E copy ${PW_HELP_FILE} ${PW_TEST_DIST}/Panewright.chm
    DEPENDS ${PW_HELP_FILE}
    VERBATIM)
  add_custom_target(pw_help ALL DEPENDS ${PW_TEST_DIST}/Panewright.chm)
else()
  add_custom_target(pw_help ALL DEPENDS ${PW_HELP_FILE})
  install(FILES ${PW_HELP_FILE} DESTINATION .)
endif()
