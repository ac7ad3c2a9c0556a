# CPack's post-build step: each zip it made is written anew by
# scripts/steady_zip.py, with fixed times and order.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND "${CPACK_LAUNCH_PYTHON}"
      "${CPACK_LAUNCH_SOURCE_DIR}/scripts/steady_zip.py" "${package}"
      --source "${CPACK_LAUNCH_SOURCE_DIR}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Could not write ${package} anew")
    endif()
  endif()
endforeach()
