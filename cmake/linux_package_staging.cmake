# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the package's staged tree: every directory 0755, as in
# Debian's packages, whatever the umask of the one who builds (cmake --install creates them so).
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staged package tree at '${CPACK_TEMPORARY_DIRECTORY}'")
endif()
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
