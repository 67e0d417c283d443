# The fuzz gate of the test command: builds the clang fuzz build (build/fuzz) once, alone, then
# fuzzes each content reader from its committed seeds for a bounded time
# (PARBOUNCE_FUZZ_SECONDS, default 10 s each).
set(PARBOUNCE_FUZZ_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz")
add_test(NAME Fuzz.Build COMMAND bash "${PARBOUNCE_FUZZ_SCRIPT}" build)
set_tests_properties(Fuzz.Build PROPERTIES FIXTURES_SETUP fuzz_build RUN_SERIAL TRUE
  TIMEOUT 5400)
execute_process(COMMAND bash "${PARBOUNCE_FUZZ_SCRIPT}" list OUTPUT_VARIABLE fuzz_targets
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" fuzz_targets "${fuzz_targets}")
foreach(name ${fuzz_targets})
  add_test(NAME Fuzz.${name} COMMAND bash "${PARBOUNCE_FUZZ_SCRIPT}" run ${name})
  set_tests_properties(Fuzz.${name} PROPERTIES FIXTURES_REQUIRED fuzz_build TIMEOUT 600)
endforeach()
