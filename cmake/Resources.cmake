# Icons are drawn at build time; the version resource carries the project's version.
set(PW_RES_DIR ${CMAKE_BINARY_DIR}/res)
file(MAKE_DIRECTORY ${PW_RES_DIR})
configure_file(${CMAKE_SOURCE_DIR}/resources/version.h.in ${PW_RES_DIR}/version.h @ONLY)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${PW_RES_DIR}/app.ico ${PW_RES_DIR}/app_disabled.ico
         ${PW_RES_DIR}/caption.ico ${PW_RES_DIR}/color.ico ${PW_RES_DIR}/lock.ico ${PW_RES_DIR}/ontop.ico ${PW_RES_DIR}/taskbar.ico ${PW_RES_DIR}/transparency.ico ${PW_RES_DIR}/arrow_down.ico ${PW_RES_DIR}/arrow_right.ico
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/resources/make_icons.py ${PW_RES_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_icons.py)
add_custom_target(pw_resources DEPENDS ${PW_RES_DIR}/app.ico ${PW_RES_DIR}/app_disabled.ico
                  ${PW_RES_DIR}/caption.ico ${PW_RES_DIR}/color.ico ${PW_RES_DIR}/lock.ico ${PW_RES_DIR}/ontop.ico ${PW_RES_DIR}/taskbar.ico ${PW_RES_DIR}/transparency.ico ${PW_RES_DIR}/arrow_down.ico ${PW_RES_DIR}/arrow_right.ico)
set(PW_RESOURCE_FILE ${CMAKE_SOURCE_DIR}/resources/Panewright.rc)
# The resource compiler reports no dependencies: the files the script includes are named here, so
# that a changed dialog template is compiled again.
file(GLOB PW_RESOURCE_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc
     ${CMAKE_SOURCE_DIR}/resources/*.h ${CMAKE_SOURCE_DIR}/resources/*.manifest)
set_source_files_properties(${PW_RESOURCE_FILE} PROPERTIES OBJECT_DEPENDS
                            "${PW_RESOURCE_PARTS};${PW_RES_DIR}/version.h")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${PW_RES_DIR} -I${CMAKE_SOURCE_DIR}")
