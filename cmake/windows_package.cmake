# Glyphery for Windows as a ZIP (CPack) and an installer (NSIS's makensis), both made from the
# same files: the stripped Glyphery.exe and glyphery-list.exe, and README.txt and LICENSE.txt with CRLF line ends.
set(GLYPHERY_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package-files)
set(GLYPHERY_PACKAGES_DIR ${PROJECT_BINARY_DIR}/packages CACHE PATH
    "Where the Windows packages (ZIP and installer) are written")
set(GLYPHERY_ZIP_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
set(GLYPHERY_INSTALLER ${GLYPHERY_PACKAGES_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-setup.exe)

# Stripped once here, so that the ZIP and the installer carry the very same bytes (strip stamps
# the time into the PE header, so two strips of one program differ).
add_custom_command(
  OUTPUT ${GLYPHERY_PACKAGE_FILES}/Glyphery.exe
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLYPHERY_PACKAGE_FILES}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${GLYPHERY_PACKAGE_FILES}/Glyphery.exe $<TARGET_FILE:Glyphery>
  DEPENDS Glyphery
  COMMENT "Stripping Glyphery.exe for the packages")
add_custom_command(
  OUTPUT ${GLYPHERY_PACKAGE_FILES}/glyphery-list.exe
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLYPHERY_PACKAGE_FILES}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${GLYPHERY_PACKAGE_FILES}/glyphery-list.exe $<TARGET_FILE:glyphery-list>
  DEPENDS glyphery-list
  COMMENT "Stripping glyphery-list.exe for the packages")
# README.txt is the Windows users' own short text (resources/windows/README.txt.in, the version
# filled in), not the repository's Markdown README; LICENSE.txt is LICENSE.
set(GLYPHERY_WINDOWS_README ${PROJECT_BINARY_DIR}/generated/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in ${GLYPHERY_WINDOWS_README} @ONLY)
set(GLYPHERY_PACKAGE_TEXTS)
foreach(pair IN ITEMS "${GLYPHERY_WINDOWS_README}|README.txt" "${PROJECT_SOURCE_DIR}/LICENSE|LICENSE.txt")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 name)
  set(output ${GLYPHERY_PACKAGE_FILES}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_text_file.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/windows_text_file.cmake
    COMMENT "Writing ${name} with CRLF line ends")
  list(APPEND GLYPHERY_PACKAGE_TEXTS ${output})
endforeach()
add_custom_target(glyphery_package_files ALL
  DEPENDS ${GLYPHERY_PACKAGE_FILES}/Glyphery.exe ${GLYPHERY_PACKAGE_FILES}/glyphery-list.exe
          ${GLYPHERY_PACKAGE_TEXTS})

# What an install (and so the ZIP) holds: the two programs and the two texts, nothing of the tests.
install(PROGRAMS ${GLYPHERY_PACKAGE_FILES}/Glyphery.exe ${GLYPHERY_PACKAGE_FILES}/glyphery-list.exe
        DESTINATION .)
install(FILES ${GLYPHERY_PACKAGE_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "Glyphery developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Lists every character of a text with its code in the active ANSI code page")
set(CPACK_PACKAGE_FILE_NAME ${GLYPHERY_ZIP_NAME})
set(CPACK_PACKAGE_DIRECTORY ${GLYPHERY_PACKAGES_DIR})
# One folder named like the ZIP inside it, so that "extract here" makes no mess.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The installer, from packaging/windows/glyphery.nsi with makensis run directly.
find_program(GLYPHERY_MAKENSIS makensis)
set(GLYPHERY_NSIS_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/glyphery.nsi)
set(GLYPHERY_ICON ${PROJECT_SOURCE_DIR}/resources/icons/glyphery.ico)
# The uninstaller the installer puts beside Glyphery.exe, from packaging/windows/glyphery_uninstall.nsi.
set(GLYPHERY_UNINSTALL_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/glyphery_uninstall.nsi)
set(GLYPHERY_UNINSTALLER ${PROJECT_BINARY_DIR}/uninstaller/Uninstall.exe)
if(GLYPHERY_MAKENSIS)
  add_custom_command(
    OUTPUT ${GLYPHERY_UNINSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/uninstaller
    COMMAND ${GLYPHERY_MAKENSIS} -V2 -WX -NOCD
            -DVERSION=${PROJECT_VERSION} -DICON=${GLYPHERY_ICON} -DOUTFILE=${GLYPHERY_UNINSTALLER}
            ${GLYPHERY_UNINSTALL_SCRIPT}
    DEPENDS ${GLYPHERY_UNINSTALL_SCRIPT} ${GLYPHERY_ICON}
    COMMENT "Building Uninstall.exe with makensis"
    VERBATIM)
  add_custom_command(
    OUTPUT ${GLYPHERY_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLYPHERY_PACKAGES_DIR}
    COMMAND ${GLYPHERY_MAKENSIS} -V2 -WX -NOCD
            -DVERSION=${PROJECT_VERSION} -DFILES=${GLYPHERY_PACKAGE_FILES}
            -DUNINSTALLER=${GLYPHERY_UNINSTALLER} -DICON=${GLYPHERY_ICON} -DOUTFILE=${GLYPHERY_INSTALLER}
            ${GLYPHERY_NSIS_SCRIPT}
    DEPENDS ${GLYPHERY_NSIS_SCRIPT} ${GLYPHERY_ICON} ${GLYPHERY_UNINSTALLER}
            ${GLYPHERY_PACKAGE_FILES}/Glyphery.exe ${GLYPHERY_PACKAGE_FILES}/glyphery-list.exe
            ${GLYPHERY_PACKAGE_TEXTS}
    COMMENT "Building ${PROJECT_NAME}-${PROJECT_VERSION}-setup.exe with makensis"
    VERBATIM)
  add_custom_target(glyphery_installer DEPENDS ${GLYPHERY_INSTALLER})
else()
  add_custom_target(glyphery_installer
    COMMAND ${CMAKE_COMMAND} -E echo "error: makensis not found: install Debian's nsis (scripts/ensure-packages.sh nsis) and configure again"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()

# Both packages with one command: cmake --build --preset windows --target windows_packages
add_custom_target(windows_packages
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  # CPack's scratch folder, which it keeps beside the packages.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GLYPHERY_PACKAGES_DIR}/_CPack_Packages
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Building ${GLYPHERY_ZIP_NAME}.zip with CPack"
  VERBATIM)
add_dependencies(windows_packages glyphery_package_files glyphery_installer)
