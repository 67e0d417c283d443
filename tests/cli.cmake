# Command-line and tool checks (one block per area; append, keep the others' lines).

# Render: --screenshot writes a PNG of the screen at the given frame.
add_test(NAME cli_screenshot
  COMMAND ${CMAKE_COMMAND}
    "-DCOMMAND=$<TARGET_FILE:parbounce>;--headless;--size;1280x720;--frames;2;--data-dir;${PARBOUNCE_TEST_OUTPUT}/cli-screenshot-data;--screenshot;1:${PARBOUNCE_TEST_OUTPUT}/cli-screenshot.png"
    -DPNG=${PARBOUNCE_TEST_OUTPUT}/cli-screenshot.png -DWIDTH=1280 -DHEIGHT=720
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckPngSize.cmake)
set_tests_properties(cli_screenshot PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")

# Assets: the committed sounds are exactly what their generator makes.
add_test(NAME gen_sounds_reproduces_committed
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:parbounce-gen-sounds>
          -DCOMMITTED=${PARBOUNCE_ASSETS_DIR}/Resources/Sounds
          -DSCRATCH=${PARBOUNCE_TEST_OUTPUT}/gen-sounds -DPATTERN=*.wav
          -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckGenerated.cmake)

# Assets: the committed textures are exactly what their generator draws.
add_test(NAME gen_textures_reproduces_committed
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:parbounce-gen-textures>
          -DCOMMITTED=${PARBOUNCE_ASSETS_DIR}/Resources/Textures
          -DSCRATCH=${PARBOUNCE_TEST_OUTPUT}/gen-textures -DPATTERN=*.png
          -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckGenerated.cmake)

# App shell: --help, --version, bad flags and bad scripts (status 2), a headless run that leaves
# the store, a scripted run with a log file.
set(PARBOUNCE_RUN ${CMAKE_CURRENT_SOURCE_DIR}/support/RunParbounce.cmake)
function(parbounce_cli_test name)
  cmake_parse_arguments(T "" "" "ARGS;CHECKS" ${ARGN})
  list(JOIN T_ARGS ";" args)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:parbounce>;${args}" ${T_CHECKS}
      -P ${PARBOUNCE_RUN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")
endfunction()

parbounce_cli_test(cli_help ARGS --help
  CHECKS -DEXPECT_STATUS=0 "-DEXPECT_STDOUT=^Usage: parbounce \\[options\\].*--headless.*--help")
parbounce_cli_test(cli_readme_usage ARGS --help
  CHECKS -DEXPECT_STATUS=0 -DSTDOUT_QUOTED_IN=${CMAKE_SOURCE_DIR}/README.md)
parbounce_cli_test(cli_version ARGS --version
  CHECKS -DEXPECT_STATUS=0 "-DEXPECT_STDOUT=^parbounce [0-9]+\\.[0-9]+\\.[0-9]+\n$")
parbounce_cli_test(cli_unknown_flag ARGS --headless --bogus
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=^parbounce: unknown option \"--bogus\" \\(see --help\\)")
parbounce_cli_test(cli_malformed_value ARGS --headless --frames ten
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=--frames: \"ten\" is not a frame count")
parbounce_cli_test(cli_missing_value ARGS --headless --data-dir
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=--data-dir needs a folder")
parbounce_cli_test(cli_malformed_input
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-malformed-input
       --input ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/input/malformed.txt
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=malformed.txt:3: unknown event \"hold\"")
parbounce_cli_test(cli_missing_input
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-missing-input
       --input ${PARBOUNCE_TEST_OUTPUT}/no-such-script.txt
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=no-such-script.txt: cannot read the input file")
parbounce_cli_test(cli_headless_prefs
  ARGS --headless --frames 30 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-prefs
  CHECKS -DEXPECT_STATUS=0 -DCLEAN_DIR=${PARBOUNCE_TEST_OUTPUT}/cli-prefs
         -DPREFS_DIR=${PARBOUNCE_TEST_OUTPUT}/cli-prefs)
parbounce_cli_test(cli_scripted_run
  ARGS --headless --frames 10 --seed 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-scripted
       --input ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/input/scripted.txt
       --log-file ${PARBOUNCE_TEST_OUTPUT}/cli-scripted.log
       --trace ${PARBOUNCE_TEST_OUTPUT}/cli-scripted.jsonl
  CHECKS -DEXPECT_STATUS=0 -DEXPECT_FILE=${PARBOUNCE_TEST_OUTPUT}/cli-scripted.log
         "-DEXPECT_FILE_TEXT=\\[error\\] [^\n]*scripted.txt:6: scripted button Test.NoSuchHandler Canvas/Nothing found no active button")

# Composition root: a misspelt installer field stops start-up with status 1, naming file and field.
parbounce_cli_test(cli_broken_installer
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-broken-installer
       --assets ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/broken-installer
  CHECKS -DEXPECT_STATUS=1
         "-DEXPECT_STDERR=Scenes/ParbounceInstaller.json: /setings: unknown field")
