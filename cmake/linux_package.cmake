# The Debian package, built by CPack's DEB generator from what cmake/linux_install.cmake installs
# (`cpack -G DEB`, or scripts/package-linux.sh), plus the Debian changelog the package needs.

set(GLYPHERY_MAINTAINER "Glyphery developers <dev@glyphery.invalid>")
set(GLYPHERY_DEBIAN_REVISION 1)
set(GLYPHERY_DEBIAN_VERSION ${PROJECT_VERSION}-${GLYPHERY_DEBIAN_REVISION})

# The changelog's entry carries the release date of the AppStream metadata, in RFC 5322 form.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC0 date -u -R -d "${GLYPHERY_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE GLYPHERY_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _glyphery_date_result)
if(NOT _glyphery_date_result EQUAL 0 OR NOT GLYPHERY_RELEASE_DATE_RFC2822)
  message(FATAL_ERROR "date could not write ${GLYPHERY_RELEASE_DATE} in RFC 5322 form")
endif()
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/changelog.Debian.in
  ${GLYPHERY_LINUX_FILES}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${GLYPHERY_LINUX_FILES}/changelog.Debian.gz
  COMMAND ${GLYPHERY_GZIP} -9nkf ${GLYPHERY_LINUX_FILES}/changelog.Debian
  DEPENDS ${GLYPHERY_LINUX_FILES}/changelog.Debian
  COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(glyphery_debian_changelog ALL DEPENDS ${GLYPHERY_LINUX_FILES}/changelog.Debian.gz)
# Only the package carries it: a plain `cmake --install` leaves this component out.
install(FILES ${GLYPHERY_LINUX_FILES}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glyphery COMPONENT debian EXCLUDE_FROM_ALL)

# The lintian override: who reads lintian's report on the package learns why each is there.
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/glyphery.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME glyphery
  COMPONENT debian EXCLUDE_FROM_ALL)

# Hardened as Debian builds its packages: fortified libc calls and a read-only GOT. Optimised
# builds only (fortification needs the optimiser), and not beside a sanitizer.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  foreach(_glyphery_target glyphery_core glyphery_posix glyphery_qt glyphery glyphery_list glyphery-list)
    target_compile_definitions(${_glyphery_target} PRIVATE
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endforeach()
  target_link_options(glyphery PRIVATE LINKER:-z,relro LINKER:-z,now)
  target_link_options(glyphery-list PRIVATE LINKER:-z,relro LINKER:-z,now)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphery)
set(CPACK_PACKAGE_VENDOR "Glyphery developers")
set(CPACK_PACKAGE_CONTACT "${GLYPHERY_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package holding the program's files and the Debian-only ones.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(CPACK_DEBIAN_PACKAGE_NAME glyphery)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GLYPHERY_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLYPHERY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/linux_package_staging.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list every character of a text with its ANSI code")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Glyphery is a small desktop debugging aid. Type or paste text into the box
at the top of its window, and the list below shows at once every UTF-16 code
unit of that text on a line of its own, with its numeric code in the active
ANSI code page.

Characters that do not show on screen, such as line ends, tabs, invisible
spaces and direction marks, get lines of their own and are drawn visibly.
The active code page follows the locale the way Windows assigns one to a
language and territory: 1252 for Western European languages, 932 for
Japanese, 1251 for Russian and so on.

glyphery-list lists files and pipes the same way on the command line, and
its --check option fails a CI job on text that will not survive a legacy
code page.")

include(CPack)
