# The setup program (installer/Panewright.nsi). installer/build-setup builds it with makensis once
# scripts/build has assembled the program folder; this file holds the values it writes and
# registers its tests.

# The update check's version file and the download page, written into the installation record.
# This is the only place that names them. The version file is fetched over TLS, so that what a
# new install is told about updates comes from the maker's server; a build may be given another
# address (-DPW_UPDATE_ADDRESS=...).
set(PW_PUBLISHER "Tarnwell")
set(PW_WEB_ADDRESS "https://www.tarnwell.example/")
set(PW_UPDATE_ADDRESS "https://www.tarnwell.example/panewright/version.txt"
    CACHE STRING "The update check's version file, written into the installation record")
set(PW_DOWNLOAD_ADDRESS "https://www.tarnwell.example/panewright/download.htm")
configure_file(${CMAKE_SOURCE_DIR}/installer/Settings.nsh.in
               ${CMAKE_BINARY_DIR}/installer/Settings.nsh @ONLY)

# Install, upgrade and uninstall under Wine, each scenario in a fresh Wine prefix of its own so
# the installations never meet the other Windows tests. The 64-bit configuration tests the
# amd64 setup program (with the 64-bit build of the program); the 32-bit configuration tests the
# setup program users get, where this machine can execute 32-bit code.
if(PW_TARGET STREQUAL "win64")
  set(PW_SETUP_EXE ${CMAKE_BINARY_DIR}/setup/Panewright-${PROJECT_VERSION}-setup-test64.exe)
  set(PW_SETUP_PROGRAM ${CMAKE_BINARY_DIR}/setup/program)
  set(PW_SETUP_TESTS ON)
else()
  set(PW_SETUP_EXE ${PW_BUILD_ROOT}/dist/Panewright-${PROJECT_VERSION}-setup.exe)
  set(PW_SETUP_PROGRAM ${PW_BUILD_ROOT}/dist/Panewright)
  set(PW_SETUP_TESTS ${PW_RUN_WINDOWS_TESTS})
endif()
if(PW_SETUP_TESTS)
  foreach(scenario install_start_upgrade_uninstall upgrade_over_a_library_held_open
                   data_path_per_user rejected_data_path)
    add_test(NAME ${PW_TARGET}.Setup.${scenario}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/setup/setup-test ${scenario}
                     --setup ${PW_SETUP_EXE} --program ${PW_SETUP_PROGRAM}
                     --prefix ${CMAKE_BINARY_DIR}/setup-test/${scenario}
                     --version ${PROJECT_VERSION}
                     --update-address ${PW_UPDATE_ADDRESS}
                     --download-address ${PW_DOWNLOAD_ADDRESS}
                     --test-program ${CMAKE_BINARY_DIR}/win_tests.exe)
    set_tests_properties(${PW_TARGET}.Setup.${scenario} PROPERTIES TIMEOUT 600
                         RESOURCE_LOCK pw_setup_${PW_TARGET})
  endforeach()
endif()

# The initial data files that the program copies into a new data folder, kept in Init/ of the
# sources when there are any; the setup program packs the whole program folder.
if(PW_TARGET STREQUAL "win32" AND EXISTS ${CMAKE_SOURCE_DIR}/Init)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/Init DESTINATION .)
endif()
