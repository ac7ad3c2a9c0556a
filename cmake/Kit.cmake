# Installing, and the packages. On Windows: the disc author's kit (cmake
# --install, and the release zip made by --target package), its programs
# signed when the build is given a certificate, and SHA256SUMS over it. On
# the host: launch-check, its --help as a text, and its JSON document.
set(CPACK_PACKAGE_VENDOR "the launch authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "launch.exe, a windowless launcher for autorun.inf, with launch-kit, launch-check and launch-stamp")
set(CPACK_PACKAGE_HOMEPAGE_URL "")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# The source package: the tree as it is in git, without build trees.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME launch-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build/" "/build-[^/]*/"
  "/CMakeUserPresets\\\\.json$" "/__pycache__/" "\\\\.pyc$")

if(WIN32)
  set(LAUNCH_KIT_DOCUMENTS autorun.inf GUIDE.txt LICENSE.txt)
  set(LAUNCH_KIT_FILES ${LAUNCH_KIT_PROGRAMS} ${LAUNCH_KIT_DOCUMENTS})
  set(kit_targets "")
  foreach(program IN LISTS LAUNCH_KIT_PROGRAMS)
    string(REGEX REPLACE "\\.exe$" "" target ${program})
    list(APPEND kit_targets ${target})
  endforeach()
  install(TARGETS ${kit_targets} RUNTIME DESTINATION .)
  # The guide and the licence as every Notepad shows them (scripts/kit_text.py),
  # and with an extension that a double-click opens.
  set(kit_texts "")
  foreach(pair IN ITEMS "docs/GUIDE.txt:GUIDE.txt" "LICENSE:LICENSE.txt")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kit/${name}
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/kit_text.py
        ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/kit/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/scripts/kit_text.py)
    list(APPEND kit_texts ${CMAKE_BINARY_DIR}/kit/${name})
  endforeach()
  add_custom_target(kit_texts ALL DEPENDS ${kit_texts})
  install(FILES ${CMAKE_SOURCE_DIR}/examples/autorun.inf ${kit_texts} DESTINATION .)

  # Authenticode signing of the kit's programs as they are installed, with
  # osslsigncode. The password is read from its file by osslsigncode itself:
  # it is on no command line, in no cache and in no log.
  set(LAUNCH_SIGN_PKCS12 "" CACHE FILEPATH
    "A PKCS#12 file with the certificate and key to sign the kit's programs with")
  set(LAUNCH_SIGN_PASSWORD_FILE "" CACHE FILEPATH "A file that holds the PKCS#12 file's password")
  set(LAUNCH_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamp server, if any")
  set(LAUNCH_SIGN_TOOL "")
  if(LAUNCH_SIGN_PKCS12)
    find_program(LAUNCH_OSSLSIGNCODE osslsigncode REQUIRED)
    set(LAUNCH_SIGN_TOOL ${LAUNCH_OSSLSIGNCODE})
    foreach(file IN ITEMS "${LAUNCH_SIGN_PKCS12}" "${LAUNCH_SIGN_PASSWORD_FILE}")
      if(NOT EXISTS "${file}")
        message(FATAL_ERROR "Signing needs LAUNCH_SIGN_PKCS12 and LAUNCH_SIGN_PASSWORD_FILE "
          "to name files: '${file}' is none")
      endif()
    endforeach()
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/finish-kit.cmake.in ${CMAKE_BINARY_DIR}/finish-kit.cmake
    @ONLY)
  install(SCRIPT ${CMAKE_BINARY_DIR}/finish-kit.cmake)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME launch-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # The zip written anew with fixed times and order, the same bytes each time.
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/steady-zip.cmake)
  set(CPACK_LAUNCH_PYTHON ${Python3_EXECUTABLE})
  set(CPACK_LAUNCH_SOURCE_DIR ${CMAKE_SOURCE_DIR})
else()
  include(GNUInstallDirs)
  install(TARGETS launch-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # launch-check's --help, as a text beside its JSON document.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/launch-check.txt
    COMMAND sh -c "\"$1\" --help > \"$2\"" launch-check $<TARGET_FILE:launch-check>
      ${CMAKE_BINARY_DIR}/launch-check.txt
    DEPENDS launch-check VERBATIM)
  add_custom_target(launch_check_help ALL DEPENDS ${CMAKE_BINARY_DIR}/launch-check.txt)
  install(FILES ${CMAKE_BINARY_DIR}/launch-check.txt ${CMAKE_SOURCE_DIR}/docs/launch-check-json.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME
    launch-check-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
include(CPack)
