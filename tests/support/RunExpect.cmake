# Runs a command and checks its exit status and that its output (stdout and stderr together)
# contains a text.
#   cmake "-DCOMMAND=prog;args..." -DSTATUS=1 "-DEXPECT=text" -P RunExpect.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the output lacks \"${EXPECT}\":\n${out}${err}")
endif()
