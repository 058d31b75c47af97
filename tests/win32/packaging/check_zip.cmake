# Checks the Windows ZIP: one top folder holding exactly Glyphery.exe, glyphery-list.exe, README.txt and
# LICENSE.txt;
# the program stripped, 32-bit GUI and the packages' own copy; the texts the sources with CRLF,
# README.txt the Windows users' own (resources/windows/README.txt.in filled in), not the Markdown.
# Run with -DZIP= -DTOP= -DFILES= -DSOURCE= -DREADME= -DVERSION= -DOBJDUMP= -DWORK=
# (tests/win32/packaging sets them).
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS ZIP TOP FILES SOURCE README VERSION OBJDUMP WORK)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no ZIP at ${ZIP}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${ZIP}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")  # folder entries, if any
list(SORT entries)
set(expected "${TOP}/Glyphery.exe;${TOP}/LICENSE.txt;${TOP}/README.txt;${TOP}/glyphery-list.exe")
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "the ZIP holds\n  ${entries}\nand should hold exactly\n  ${expected}")
endif()
message(STATUS "entries: ${entries}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot extract ${ZIP}")
endif()
set(unpacked "${WORK}/${TOP}")

# The program: the packages' stripped copy, with no debugging sections left.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${unpacked}/Glyphery.exe" "${FILES}/Glyphery.exe"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the ZIP's Glyphery.exe differs from ${FILES}/Glyphery.exe")
endif()
execute_process(COMMAND ${OBJDUMP} -h "${unpacked}/Glyphery.exe" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_")
  message(FATAL_ERROR "the ZIP's Glyphery.exe still has debugging sections")
endif()
set(EXECUTABLE "${unpacked}/Glyphery.exe")
include(${CMAKE_CURRENT_LIST_DIR}/../check_executable.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${unpacked}/glyphery-list.exe" "${FILES}/glyphery-list.exe"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the ZIP's glyphery-list.exe differs from ${FILES}/glyphery-list.exe")
endif()
set(EXECUTABLE "${unpacked}/glyphery-list.exe")
set(SUBSYSTEM console)
include(${CMAKE_CURRENT_LIST_DIR}/../check_executable.cmake)

# The texts, compared byte for byte (file(READ) as text would drop every CR): the source with
# each LF turned into CR LF, behind a UTF-8 byte order mark exactly when it is not pure ASCII.
function(read_bytes path out)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " spaced "${hex}")  # "ef bb bf 23 ...", one byte a token
  set(${out} "${spaced}" PARENT_SCOPE)
endfunction()
foreach(pair IN ITEMS "README.txt|${README}" "LICENSE.txt|${SOURCE}/LICENSE")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 packaged)
  list(GET pair 1 source)
  read_bytes("${unpacked}/${packaged}" actual)
  read_bytes("${source}" expected)
  # Every token is two hex digits and a space, so "0a " can only match a whole byte.
  if(expected MATCHES "0d ")
    message(FATAL_ERROR "${source} itself has CR bytes: this check expects LF line ends there")
  endif()
  string(REPLACE "0a " "0d 0a " expected "${expected}")
  if(expected MATCHES "[89a-f]. ")
    set(expected "ef bb bf ${expected}")
  endif()
  string(REGEX MATCHALL "0a " line_feeds "${actual}")
  string(REGEX MATCHALL "0d 0a " line_ends "${actual}")
  list(LENGTH line_feeds lf_count)
  list(LENGTH line_ends crlf_count)
  if(NOT lf_count EQUAL crlf_count)
    math(EXPR lone "${lf_count} - ${crlf_count}")
    message(FATAL_ERROR "${packaged}: ${lone} of its ${lf_count} lines end in LF alone")
  endif()
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${packaged} is not ${source} with CRLF line ends (and a byte order mark if not ASCII)")
  endif()
  message(STATUS "${packaged}: ${source} with CRLF line ends (${crlf_count} lines)")
endforeach()

# README.txt speaks to Windows users: it names this version, the program and its installer, and
# holds nothing of the repository's README (Markdown, Linux build steps, benchmark tables).
file(READ "${unpacked}/README.txt" readme)
foreach(wanted IN ITEMS "Glyphery ${VERSION} for Windows" "Glyphery.exe" "Glyphery-${VERSION}-setup.exe"
                        "Uninstall.exe /S" "LICENSE.txt")
  string(FIND "${readme}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt does not mention \"${wanted}\"")
  endif()
endforeach()
foreach(unwanted IN ITEMS "```" "](" "| ---" "|---:" "apt-get" "cmake --" "scripts/" "## ")
  string(FIND "${readme}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "README.txt holds \"${unwanted}\", which belongs to the repository's README")
  endif()
endforeach()
message(STATUS "README.txt: the Windows users' own, for ${VERSION}")
