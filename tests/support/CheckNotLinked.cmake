# Checks that a program does not load the given libraries at start (directly or through others).
#   cmake -DBINARY=path -DEXPECTED=regex -DABSENT=regex -P CheckNotLinked.cmake
# EXPECTED is a library it must list (so that an empty or failed listing cannot pass).
execute_process(COMMAND ldd "${BINARY}" OUTPUT_VARIABLE listing ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed (${rc}): ${err}")
endif()
if(NOT listing MATCHES "${EXPECTED}")
  message(FATAL_ERROR "ldd ${BINARY} does not list ${EXPECTED}:\n${listing}")
endif()
string(REGEX MATCHALL "[^\n]*(${ABSENT})[^\n]*" found "${listing}")
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "${BINARY} is linked with what it should load at run time:\n${found}")
endif()
