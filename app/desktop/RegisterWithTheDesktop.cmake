# Run by `cmake --install`. Writes the desktop entry with the installed program's path, then tells
# the desktop about what was just installed, so that vorstel:// links and .vorstel backup files open
# the application and its icon shows. Each of those steps needs a tool of the desktop
# (desktop-file-utils, shared-mime-info, GTK's icon cache); a missing tool or a failing step is
# reported and skipped. Skipped when installing into a staging folder (DESTDIR), where packaging
# runs these steps itself.
set(VORSTEL_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/bin/vorstel")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vorstel.desktop")
configure_file("${VORSTEL_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")

if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Staging into DESTDIR: the desktop's databases are left to the package")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/share")
foreach(step
    "update-desktop-database|${share}/applications"
    "update-mime-database|${share}/mime"
    "gtk-update-icon-cache|-q;-t;-f;${share}/icons/hicolor")
  string(REPLACE "|" ";" parts "${step}")
  list(POP_FRONT parts tool)
  find_program(tool_path ${tool})
  if(NOT tool_path)
    message(STATUS "${tool} is not installed: skipped")
  else()
    execute_process(COMMAND ${tool_path} ${parts} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE problem)
    if(failed)
      message(STATUS "${tool} failed: ${problem}")
    else()
      message(STATUS "Registered with ${tool}")
    endif()
  endif()
  unset(tool_path CACHE)
  unset(tool_path)
endforeach()
