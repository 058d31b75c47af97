# The tables of the pages a mix-up can be read as that are not Windows' own, generated at build
# time from the C library's character maps (Debian's locales package) by
# tools/generate_charmap_tables.py (Python 3, standard library only).

set(GLYPHERY_CHARMAP_DIR /usr/share/i18n/charmaps CACHE PATH
  "Folder of the C library's character maps (MACINTOSH.gz ...)")
# Each map's name and the Windows code page identifier of the same page.
set(GLYPHERY_CHARMAPS ISO-8859-1=28591 ISO-8859-2=28592 IBM437=437 IBM866=866 MACINTOSH=10000 KOI8-R=20866)

# glyphery_generate_charmap_tables(<out_var>)
# Adds the command that generates the tables into the build tree and sets <out_var> to the
# generated source, to be compiled into a target of the calling directory. Stops the
# configuration when a map is missing; the command reruns when either script or a map changes.
function(glyphery_generate_charmap_tables out_var)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)

  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(script "${root}/tools/generate_charmap_tables.py")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/charmap_tables/charmap_tables.cpp")

  set(arguments)
  set(maps)
  set(missing)
  foreach(entry IN LISTS GLYPHERY_CHARMAPS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 number)
    set(map "${GLYPHERY_CHARMAP_DIR}/${name}.gz")
    if(NOT EXISTS "${map}")
      list(APPEND missing "${name}.gz")
    endif()
    list(APPEND maps "${map}")
    list(APPEND arguments "${name}=${number}:${map}")
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The C library's character maps are missing from ${GLYPHERY_CHARMAP_DIR} "
      "(no ${missing}). Install Debian's locales package (scripts/ensure-packages.sh locales), "
      "or point GLYPHERY_CHARMAP_DIR at a folder that holds them.")
  endif()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${Python3_EXECUTABLE}" "${script}" "${output}" ${arguments}
    DEPENDS "${script}" "${root}/tools/generate_code_page_tables.py" ${maps}
    COMMENT "Generating the character map tables"
    VERBATIM)

  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()
