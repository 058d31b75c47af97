# The Unicode tables of unicode/, generated at build time from the Unicode Character Database
# (Debian's unicode-data package) by tools/generate_unicode_tables.py (Python 3, standard library).

set(GLYPHERY_UNICODE_DATA_DIR /usr/share/unicode CACHE PATH
  "Folder of the Unicode Character Database's files (UnicodeData.txt ...)")
set(GLYPHERY_UNICODE_DATA_FILES UnicodeData.txt DerivedCoreProperties.txt PropList.txt
  NameAliases.txt PropertyValueAliases.txt Jamo.txt Scripts.txt)

# glyphery_generate_unicode_tables(<out_var>)
# Adds the command that generates the tables into the build tree and sets <out_var> to the
# generated sources, to be compiled into a target of the calling directory. Stops the
# configuration when a file of the database is missing; the command reruns when the script, a
# data file or the header that numbers the categories changes.
function(glyphery_generate_unicode_tables out_var)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)

  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(script "${root}/tools/generate_unicode_tables.py")
  set(header "${root}/unicode/character_properties.h")
  set(output_dir "${CMAKE_CURRENT_BINARY_DIR}/generated/unicode_tables")

  set(data_files)
  set(missing)
  foreach(name IN LISTS GLYPHERY_UNICODE_DATA_FILES)
    set(file "${GLYPHERY_UNICODE_DATA_DIR}/${name}")
    list(APPEND data_files "${file}")
    if(NOT EXISTS "${file}")
      list(APPEND missing "${name}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The Unicode Character Database is missing from ${GLYPHERY_UNICODE_DATA_DIR} "
      "(no ${missing}). Install Debian's unicode-data package (scripts/ensure-packages.sh unicode-data), "
      "or point GLYPHERY_UNICODE_DATA_DIR at a folder that holds these files.")
  endif()

  set(outputs
    "${output_dir}/unicode_property_tables.cpp"
    "${output_dir}/unicode_name_tables.cpp"
    "${output_dir}/unicode_alias_tables.cpp"
    "${output_dir}/unicode_script_tables.cpp")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${Python3_EXECUTABLE}" "${script}" "${output_dir}" "${GLYPHERY_UNICODE_DATA_DIR}" "${header}"
    DEPENDS "${script}" "${header}" ${data_files}
    COMMENT "Generating the Unicode tables"
    VERBATIM)

  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()
