# Runs PROGRAM (through EMULATOR when cross-built) with ARGS and checks its exit status and the text on
# each stream: STDOUT / STDERR are regular expressions the stream must match, STDOUT_NOT / STDERR_NOT
# ones it must not match. EMPTY_HOME, when set, is made a new empty folder and the program's HOME and
# XDG_CONFIG_HOME, so that no user configuration reaches it. FOLDER, when set, is made a new folder
# holding a copy of each file of COPY and the folders MAKE_FOLDERS (relative), and the program runs in
# it; FILE (relative to it) must then exist after the run, its text matching FILE_CONTENT.
if(NOT "${EMPTY_HOME}" STREQUAL "")
  file(REMOVE_RECURSE "${EMPTY_HOME}")
  file(MAKE_DIRECTORY "${EMPTY_HOME}")
  set(ENV{HOME} "${EMPTY_HOME}")
  set(ENV{XDG_CONFIG_HOME} "${EMPTY_HOME}")
endif()
set(in_folder "")
if(NOT "${FOLDER}" STREQUAL "")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  foreach(source IN LISTS COPY)
    file(COPY "${source}" DESTINATION "${FOLDER}")
  endforeach()
  foreach(folder IN LISTS MAKE_FOLDERS)
    file(MAKE_DIRECTORY "${FOLDER}/${folder}")
  endforeach()
  set(in_folder WORKING_DIRECTORY "${FOLDER}")
endif()

set(command ${EMULATOR} "${PROGRAM}" ${ARGS})
execute_process(COMMAND ${command}
                ${in_folder}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                INPUT_FILE /dev/null
                TIMEOUT 60)

set(failures "")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND failures "exit status: expected ${STATUS}, got ${status}\n")
endif()
foreach(stream IN ITEMS out err)
  string(TOUPPER "STD${stream}" name)
  if(NOT "${${name}}" STREQUAL "" AND NOT "${${stream}}" MATCHES "${${name}}")
    string(APPEND failures "${name} does not match: ${${name}}\n")
  endif()
  if(NOT "${${name}_NOT}" STREQUAL "" AND "${${stream}}" MATCHES "${${name}_NOT}")
    string(APPEND failures "${name} matches what it must not: ${${name}_NOT}\n")
  endif()
endforeach()
if(NOT "${FILE}" STREQUAL "")
  if(NOT EXISTS "${FOLDER}/${FILE}")
    string(APPEND failures "${FILE} was not written in ${FOLDER}\n")
  else()
    file(READ "${FOLDER}/${FILE}" text)
    if(NOT "${text}" MATCHES "${FILE_CONTENT}")
      string(APPEND failures "${FILE} does not match ${FILE_CONTENT}:\n${text}\n")
    endif()
  endif()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${command}\n${failures}--- stdout ---\n${out}--- stderr ---\n${err}")
endif()
message(STATUS "${command}: status ${status}")
