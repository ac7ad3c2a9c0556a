# launch-kit.exe's resources: its manifest, its version information (the
# launcher's names and version, from LauncherResources.cmake, with a name of
# its own: it is no launcher, and no tool takes it for one) and its dialogs.
set(LAUNCH_KIT_MANIFEST ${CMAKE_BINARY_DIR}/launch-kit.manifest)
configure_file(${CMAKE_SOURCE_DIR}/src/kit/launch-kit.manifest.in ${LAUNCH_KIT_MANIFEST} @ONLY)
set(LAUNCH_KIT_RESOURCES_H ${CMAKE_SOURCE_DIR}/src/kit/kit_resources.h)
set(LAUNCH_KIT_RC_FILE ${CMAKE_BINARY_DIR}/launch-kit.rc)
configure_file(${CMAKE_SOURCE_DIR}/src/kit/launch-kit.rc.in ${LAUNCH_KIT_RC_FILE} @ONLY)
set_property(SOURCE ${LAUNCH_KIT_RC_FILE} APPEND PROPERTY OBJECT_DEPENDS ${LAUNCH_KIT_MANIFEST}
  ${LAUNCH_KIT_RESOURCES_H})
