# launch.exe's resources: the names, version and icon that a build may be
# given (-D...), checked here; the manifest; and the resource script that
# holds them, LAUNCH_RC_FILE. LAUNCH_PE_CHECK_ICON tells pe_check the icon.
enable_language(RC)
set(LAUNCH_COMPANY "" CACHE STRING "CompanyName in launch.exe's version information")
set(LAUNCH_COPYRIGHT "Copyright (C) 2026 the launch authors" CACHE STRING
  "LegalCopyright in launch.exe's version information")
set(LAUNCH_ICON "" CACHE FILEPATH "An .ico file to give launch.exe as its icon")
set(LAUNCH_FILE_DESCRIPTION "${PROJECT_DESCRIPTION}" CACHE STRING
  "FileDescription in launch.exe's version information")
set(LAUNCH_PRODUCT_NAME "launch" CACHE STRING "ProductName in launch.exe's version information")
set(LAUNCH_VERSION "${PROJECT_VERSION}" CACHE STRING
  "launch.exe's version: one to four numbers of 0 to 65535, as 1.2.3.4")

if(NOT LAUNCH_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
  message(FATAL_ERROR "LAUNCH_VERSION must be numbers with dots between, as 1.2.3.4: "
    "${LAUNCH_VERSION}")
endif()
# The four numbers of the version's fixed part, missing ones 0.
string(REPLACE "." ";" LAUNCH_VERSION_NUMBERS "${LAUNCH_VERSION}.0.0.0")
list(SUBLIST LAUNCH_VERSION_NUMBERS 0 4 LAUNCH_VERSION_NUMBERS)
foreach(number IN LISTS LAUNCH_VERSION_NUMBERS)
  if(number GREATER 65535)
    message(FATAL_ERROR "LAUNCH_VERSION's numbers go up to 65535: ${LAUNCH_VERSION}")
  endif()
endforeach()
string(REPLACE ";" "," LAUNCH_RC_VERSION "${LAUNCH_VERSION_NUMBERS}")
string(REPLACE ";" "." LAUNCH_VERSION_4 "${LAUNCH_VERSION_NUMBERS}")

# Resource scripts quote a quotation mark by doubling it.
string(REPLACE "\"" "\"\"" LAUNCH_RC_COMPANY "${LAUNCH_COMPANY}")
string(REPLACE "\"" "\"\"" LAUNCH_RC_COPYRIGHT "${LAUNCH_COPYRIGHT}")
string(REPLACE "\"" "\"\"" LAUNCH_RC_DESCRIPTION "${LAUNCH_FILE_DESCRIPTION}")
string(REPLACE "\"" "\"\"" LAUNCH_RC_PRODUCT "${LAUNCH_PRODUCT_NAME}")

set(LAUNCH_MANIFEST ${CMAKE_BINARY_DIR}/launch.manifest)
configure_file(${CMAKE_SOURCE_DIR}/src/launcher/launch.manifest.in ${LAUNCH_MANIFEST} @ONLY)
set(LAUNCH_ICON_RESOURCE "")
set(LAUNCH_PE_CHECK_ICON "")
if(LAUNCH_ICON)
  if(NOT EXISTS "${LAUNCH_ICON}")
    message(FATAL_ERROR "LAUNCH_ICON names no file: ${LAUNCH_ICON}")
  endif()
  set(LAUNCH_PE_CHECK_ICON --expect-icon ${LAUNCH_ICON})
  file(REAL_PATH "${LAUNCH_ICON}" LAUNCH_ICON_PATH)
  set(LAUNCH_ICON_RESOURCE "1 ICON \"${LAUNCH_ICON_PATH}\"")
endif()
set(LAUNCH_RC_FILE ${CMAKE_BINARY_DIR}/launch.rc)
configure_file(${CMAKE_SOURCE_DIR}/src/launcher/launch.rc.in ${LAUNCH_RC_FILE} @ONLY)
set_property(SOURCE ${LAUNCH_RC_FILE} APPEND PROPERTY OBJECT_DEPENDS ${LAUNCH_MANIFEST}
  ${LAUNCH_ICON})
