# `cmake --install` into a scratch prefix puts the program, the desktop entry, the icon and the
# backup file type in place and registers them: the entry validates, names the application the
# handler of vorstel:// links and of backup files, and *.vorstel files have their own type.
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
# The PAM service file goes to /etc/pam.d unless told otherwise: here, into the scratch prefix.
set(ENV{VORSTEL_PAM_DIR} "${PREFIX}/etc/pam.d")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${said}")
endif()

function(expect_file path)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()
function(expect_line path pattern)
  expect_file("${path}")
  file(STRINGS "${PREFIX}/${path}" lines REGEX "${pattern}")
  if(NOT lines)
    message(FATAL_ERROR "${path} has no line matching ${pattern}")
  endif()
endfunction()

expect_file(bin/vorstel)
expect_file(share/applications/vorstel.desktop)
expect_file(share/icons/hicolor/scalable/apps/vorstel.svg)
expect_file(share/mime/packages/vorstel.xml)

find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND ${VALIDATE} "${PREFIX}/share/applications/vorstel.desktop"
                RESULT_VARIABLE invalid OUTPUT_VARIABLE complaint ERROR_VARIABLE complaint)
if(invalid OR NOT complaint STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate:\n${complaint}")
endif()
expect_line(share/applications/vorstel.desktop "^Exec=${PREFIX}/bin/vorstel %u$")
expect_line(share/applications/vorstel.desktop "^Icon=vorstel$")
expect_line(share/applications/vorstel.desktop "^Exec=${PREFIX}/bin/vorstel --intent=OpenScanIntent$")
expect_line(etc/pam.d/vorstel "^auth +include +common-auth$")
expect_line(etc/pam.d/vorstel "^account +include +common-account$")

# Registered: the desktop's handler cache and the type database were brought up to date.
expect_line(share/applications/mimeinfo.cache "^x-scheme-handler/vorstel=vorstel.desktop;$")
expect_line(share/applications/mimeinfo.cache "^application/x-vorstel-backup=vorstel.desktop;$")
expect_line(share/mime/globs2 "application/x-vorstel-backup:\\*\\.vorstel")

# The widget program and its launcher entry, whose actions open the application's entry screens.
expect_file(bin/vorstel-widgets)
execute_process(COMMAND ${VALIDATE} "${PREFIX}/share/applications/vorstel-widgets.desktop"
                RESULT_VARIABLE invalid OUTPUT_VARIABLE complaint ERROR_VARIABLE complaint)
if(invalid OR NOT complaint STREQUAL "")
  message(FATAL_ERROR "the widget program's desktop entry does not validate:\n${complaint}")
endif()
expect_line(share/applications/vorstel-widgets.desktop "^Exec=${PREFIX}/bin/vorstel-widgets$")
expect_line(share/applications/vorstel-widgets.desktop "^Exec=${PREFIX}/bin/vorstel-widgets --open vorstel://money-in$")
message(STATUS "installed and registered under ${PREFIX}")
