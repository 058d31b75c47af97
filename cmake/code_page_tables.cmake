# The code page tables, generated at build time from the published Windows mapping files in
# listing/codepages/ by tools/generate_code_page_tables.py (Python 3, standard library only).

set(GLYPHERY_CODE_PAGE_NUMBERS 874 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258)

# glyphery_generate_code_page_tables(<out_var>)
# Adds the command that generates the tables into the build tree, one C++ source per code page,
# an index, and one source with every code page's best fits, and sets <out_var> to those
# sources, to be compiled into a target of the calling directory. The command reruns when the script or a mapping file changes.
function(glyphery_generate_code_page_tables out_var)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)

  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(script "${root}/tools/generate_code_page_tables.py")
  set(output_dir "${CMAKE_CURRENT_BINARY_DIR}/generated/code_page_tables")

  set(mapping_files)
  set(outputs "${output_dir}/code_page_tables.cpp" "${output_dir}/code_page_best_fits.cpp")
  foreach(number IN LISTS GLYPHERY_CODE_PAGE_NUMBERS)
    list(APPEND mapping_files "${root}/listing/codepages/bestfit${number}.txt")
    list(APPEND outputs "${output_dir}/code_page_table_${number}.cpp")
  endforeach()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${Python3_EXECUTABLE}" "${script}" "${output_dir}" ${mapping_files}
    DEPENDS "${script}" ${mapping_files}
    COMMENT "Generating the code page tables"
    VERBATIM)

  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()
