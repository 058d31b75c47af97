# What `cmake --install` puts in place on Linux, under the GNUInstallDirs paths: the glyphery
# executable and glyphery-list, the desktop entry, AppStream metadata, icons, manual page and licence.

include(GNUInstallDirs)

# GLYPHERY_APP_ID, the application id, is set in CMakeLists.txt.
set(GLYPHERY_RELEASE_DATE 2026-12-22)
set(GLYPHERY_ICON_SIZES 16 24 32 48 64 128 256)
# AppStream wants an https address for the screenshot; nothing serves docs/glyphery-linux.png
# yet, so the default is a name under the reserved .invalid domain, to be set at publication.
set(GLYPHERY_SCREENSHOT_URL "https://glyphery.invalid/docs/glyphery-linux.png" CACHE STRING
  "https address where docs/glyphery-linux.png is published, for the AppStream metadata")

set(GLYPHERY_LINUX_FILES ${PROJECT_BINARY_DIR}/linux)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/glyphery.desktop.in
  ${GLYPHERY_LINUX_FILES}/${GLYPHERY_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/glyphery.metainfo.xml.in
  ${GLYPHERY_LINUX_FILES}/${GLYPHERY_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/glyphery.1.in
  ${GLYPHERY_LINUX_FILES}/glyphery.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/glyphery-list.1.in
  ${GLYPHERY_LINUX_FILES}/glyphery-list.1 @ONLY)

# The licence in Debian's machine-readable copyright format, made from LICENSE so that the two
# never differ: the copyright holder from its "Copyright (c)" line, the terms from the rest.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _glyphery_licence)
if(NOT _glyphery_licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE: expected the MIT licence with a \"Copyright (c)\" line")
endif()
set(GLYPHERY_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" _glyphery_terms)
string(REPLACE "\n\n" "\n.\n" _glyphery_terms "${_glyphery_terms}")
string(REPLACE "\n" "\n " _glyphery_terms "${_glyphery_terms}")
file(CONFIGURE OUTPUT ${GLYPHERY_LINUX_FILES}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Glyphery
Upstream-Contact: Glyphery developers <dev@glyphery.invalid>

Files: *
Copyright: @GLYPHERY_COPYRIGHT_HOLDER@
License: Expat
 @_glyphery_terms@
")

# Manual pages are installed compressed; -n leaves the name and time out, so builds are repeatable.
find_program(GLYPHERY_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${GLYPHERY_LINUX_FILES}/glyphery.1.gz
  COMMAND ${GLYPHERY_GZIP} -9nkf ${GLYPHERY_LINUX_FILES}/glyphery.1
  DEPENDS ${GLYPHERY_LINUX_FILES}/glyphery.1
  COMMENT "Compressing the manual page" VERBATIM)
add_custom_command(OUTPUT ${GLYPHERY_LINUX_FILES}/glyphery-list.1.gz
  COMMAND ${GLYPHERY_GZIP} -9nkf ${GLYPHERY_LINUX_FILES}/glyphery-list.1
  DEPENDS ${GLYPHERY_LINUX_FILES}/glyphery-list.1
  COMMENT "Compressing the manual page of glyphery-list" VERBATIM)
add_custom_target(glyphery_manual_page ALL
  DEPENDS ${GLYPHERY_LINUX_FILES}/glyphery.1.gz ${GLYPHERY_LINUX_FILES}/glyphery-list.1.gz)

# Files get their modes from these rules (0755 the program, 0644 the rest); the directories that
# `cmake --install` creates follow the installer's umask, and the package sets them 0755 itself.
install(TARGETS glyphery glyphery-list RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program glyphery glyphery-list)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${GLYPHERY_LINUX_FILES}/${GLYPHERY_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GLYPHERY_LINUX_FILES}/${GLYPHERY_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_glyphery_size IN LISTS GLYPHERY_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/glyphery-${_glyphery_size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_glyphery_size}x${_glyphery_size}/apps
    RENAME ${GLYPHERY_APP_ID}.png)
endforeach()
install(FILES ${GLYPHERY_LINUX_FILES}/glyphery.1.gz ${GLYPHERY_LINUX_FILES}/glyphery-list.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The documents' folder is named after the package (Debian's rule), not after the project.
install(FILES ${GLYPHERY_LINUX_FILES}/copyright ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glyphery)
