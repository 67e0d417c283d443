# Runs a generator into a scratch folder and checks that it reproduces the committed output
# byte for byte, with no file missing and none left over.
#   cmake -DTOOL=<exe> -DCOMMITTED=<dir> -DSCRATCH=<dir> -DPATTERN=<glob>[,<glob>...] -P CheckGenerated.cmake
foreach(var TOOL COMMITTED SCRATCH PATTERN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckGenerated: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
# TOOL_ARGS (optional): options placed before the output folder.
execute_process(COMMAND "${TOOL}" ${TOOL_ARGS} "${SCRATCH}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${status})")
endif()

# PATTERN may list several globs separated by commas ("*.png,*.layers.json").
string(REPLACE "," ";" patterns "${PATTERN}")
set(generated "")
set(committed "")
foreach(pattern ${patterns})
  file(GLOB found RELATIVE "${SCRATCH}" "${SCRATCH}/${pattern}")
  list(APPEND generated ${found})
  file(GLOB found RELATIVE "${COMMITTED}" "${COMMITTED}/${pattern}")
  list(APPEND committed ${found})
endforeach()
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "file lists differ\n  generated: ${generated}\n  committed: ${committed}\n"
                      "Regenerate with: ${TOOL} ${TOOL_ARGS} ${COMMITTED}")
endif()
if(NOT generated)
  message(FATAL_ERROR "${TOOL} wrote no ${PATTERN} files")
endif()

set(stale "")
foreach(name ${generated})
  file(SHA256 "${SCRATCH}/${name}" want)
  file(SHA256 "${COMMITTED}/${name}" have)
  if(NOT want STREQUAL have)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "committed files differ from the generator's output: ${stale}\n"
                      "Regenerate with: ${TOOL} ${TOOL_ARGS} ${COMMITTED}")
endif()
