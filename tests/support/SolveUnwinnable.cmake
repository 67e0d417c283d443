# Copies the assets to SCRATCH with the tutorial's hole trigger renamed, so no shot can hole
# out there, then runs the solver on it: it must fail the hole and say so.
#   cmake -DTOOL=parbounce-levels -DASSETS=dir -DSCRATCH=dir -P SolveUnwinnable.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${ASSETS}/" DESTINATION "${SCRATCH}")
set(hole "${SCRATCH}/Resources/Levels/Tutorial.json")
file(READ "${hole}" text)
string(REPLACE "\"LevelCompleteCollider\"" "\"NoHoleHere\"" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "${hole} has no hole trigger to rename")
endif()
file(WRITE "${hole}" "${changed}")
execute_process(COMMAND "${TOOL}" solve --assets "${SCRATCH}" --hole Tutorial
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit status ${rc}, expected 1\n${out}${err}")
endif()
foreach(expect "TOO HARD" "1 hole(s) below the threshold: Tutorial")
  string(FIND "${out}${err}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${expect}\":\n${out}${err}")
  endif()
endforeach()
