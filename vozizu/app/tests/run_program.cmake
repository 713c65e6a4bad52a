# Runs PROGRAM (through EMULATOR when cross-built) with ARGS and checks its exit status and the text on
# each stream: STDOUT / STDERR are regular expressions the stream must match, STDOUT_NOT / STDERR_NOT
# ones it must not match. EMPTY_HOME, when set, is made a new empty folder and the program's HOME and
# XDG_CONFIG_HOME, so that no user configuration reaches it.
if(NOT "${EMPTY_HOME}" STREQUAL "")
  file(REMOVE_RECURSE "${EMPTY_HOME}")
  file(MAKE_DIRECTORY "${EMPTY_HOME}")
  set(ENV{HOME} "${EMPTY_HOME}")
  set(ENV{XDG_CONFIG_HOME} "${EMPTY_HOME}")
endif()

set(command ${EMULATOR} "${PROGRAM}" ${ARGS})
execute_process(COMMAND ${command}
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

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${command}\n${failures}--- stdout ---\n${out}--- stderr ---\n${err}")
endif()
message(STATUS "${command}: status ${status}")
