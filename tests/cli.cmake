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
add_test(NAME gen_textures_reproduces_committed_house_ads
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:parbounce-gen-textures> -DTOOL_ARGS=--house-ads
          -DCOMMITTED=${PARBOUNCE_ASSETS_DIR}/Resources/HouseAds
          -DSCRATCH=${PARBOUNCE_TEST_OUTPUT}/gen-house-ads -DPATTERN=*.png
          -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckGenerated.cmake)

# Assets: the committed textures and backdrop layers are exactly what their generator draws.
add_test(NAME gen_textures_reproduces_committed
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:parbounce-gen-textures>
          -DCOMMITTED=${PARBOUNCE_ASSETS_DIR}/Resources/Textures
          -DSCRATCH=${PARBOUNCE_TEST_OUTPUT}/gen-textures -DPATTERN=*.png,*.layers.json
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

# Course: the committed level templates match their sources and are sound; each broken
# fixture template is caught with its own message.
set(LEVELS_TOOL $<TARGET_FILE:parbounce-levels>)
add_test(NAME levels_templates_up_to_date
  COMMAND ${LEVELS_TOOL} generate --check --assets ${CMAKE_SOURCE_DIR}/assets)
add_test(NAME levels_validate_shipped
  COMMAND ${LEVELS_TOOL} validate --assets ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(levels_templates_up_to_date levels_validate_shipped
  PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")
# Every hole fits the wide phone shapes (19.5:9, 21:9), a 4:3 tablet and a phone held upright.
foreach(size 2340x1080 2520x1080 1024x768 1080x2340)
  add_test(NAME levels_validate_shipped_${size}
    COMMAND ${LEVELS_TOOL} validate --assets ${CMAKE_SOURCE_DIR}/assets --size ${size})
  set_tests_properties(levels_validate_shipped_${size}
    PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")
endforeach()
set(LEVELS_BROKEN ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/broken)
foreach(check
    "NoHolder|Levels/NoHolder: 'FieldPartsHolder' isn't exist in level: NoHolder"
    "NoMesh|Levels/NoMesh: meshL error: NoMesh"
    "NoTop|Levels/NoTop: Top isn't exist in level: NoTop"
    "NoBallPos|Levels/NoBallPos: BallPos isn't exist in level: NoBallPos"
    "TextlessCoin|Levels/TextlessCoin: Text mesh of coin in level is null"
    "GroundCoin|Levels/GroundCoin: coin"
    "NoFlag|Levels/NoFlag: no"
    "NoHoleTrigger|Levels/NoHoleTrigger: no hole trigger"
    "TriggerOnTheGround|Levels/TriggerOnTheGround: the hole trigger does not lie inside a cup"
    "BadJoin|Levels/BadJoin: the left join point"
    "TooTall|Levels/TooTall: is too tall for the view"
    "CupOffView|Levels/CupOffView: the cup lies beyond the view's right edge"
    "HighEnd|BtwLevels/HighEnd: cannot lie inside the view at 1280x720 with its right end below pointToDown"
    "NotJson|Levels/NotJson: Level template Levels/NotJson cannot be built")
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  add_test(NAME levels_validate_broken_${name}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${LEVELS_TOOL};validate;--assets;${LEVELS_BROKEN}"
      -DSTATUS=1 "-DEXPECT=${text}" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/RunExpect.cmake)
  set_tests_properties(levels_validate_broken_${name} PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")
endforeach()
set(LEVELS_BAD_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/badsource)
foreach(check
    "SlopedCup|SlopedCup.json: the cup at x 8 must lie on one flat stretch of ground"
    "Misspelt|Misspelt.json: /cupp: unknown field")
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  add_test(NAME levels_generate_bad_source_${name}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${LEVELS_TOOL};generate;--check;--assets;${LEVELS_BAD_SOURCES}"
      -DSTATUS=1 "-DEXPECT=${text}" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/RunExpect.cmake)
endforeach()
# The generator's geometry is tested on its own sources.
if(TARGET test_tools_levels)
  target_sources(test_tools_levels PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/levels/JsonText.cpp ${CMAKE_SOURCE_DIR}/tools/levels/LevelSource.cpp
    ${CMAKE_SOURCE_DIR}/tools/levels/MeshData.cpp ${CMAKE_SOURCE_DIR}/tools/levels/Outline.cpp
    ${CMAKE_SOURCE_DIR}/tools/levels/TemplateWriter.cpp ${CMAKE_SOURCE_DIR}/tools/levels/Triangulator.cpp)
  target_include_directories(test_tools_levels PRIVATE ${CMAKE_SOURCE_DIR}/tools/levels)
endif()

# Benchmark: the tool runs the whole game headless and prints its table.
add_test(NAME bench_runs
  COMMAND $<TARGET_FILE:parbounce-bench> --runs 1 --warmup 2 --frames 3 --idle)
set_tests_properties(bench_runs PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}"
  PASS_REGULAR_EXPRESSION "start to first present.*start-up inside the process, 1 runs.*frame, software.*frame, no render.*frame, gpu")

# Shot solver: every shipped hole can be holed in one shot within a window a person can hit.
# One test per hole, so they run side by side.
file(GLOB SOLVER_HOLES CONFIGURE_DEPENDS "${PARBOUNCE_ASSETS_DIR}/Resources/Levels/*.json")
foreach(hole_file ${SOLVER_HOLES})
  get_filename_component(hole "${hole_file}" NAME_WE)
  add_test(NAME levels_solve_${hole}
    COMMAND $<TARGET_FILE:parbounce-levels> solve --assets ${PARBOUNCE_ASSETS_DIR} --hole ${hole})
  set_tests_properties(levels_solve_${hole} PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")
endforeach()
# ... and a hole that cannot be won fails with status 1.
add_test(NAME levels_solve_unwinnable
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:parbounce-levels> -DASSETS=${PARBOUNCE_ASSETS_DIR}
    -DSCRATCH=${PARBOUNCE_TEST_OUTPUT}/solve-unwinnable
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/SolveUnwinnable.cmake)
set_tests_properties(levels_solve_unwinnable PROPERTIES ENVIRONMENT "${PARBOUNCE_TEST_ENV}")

# Newcomer: the README's play example from a fresh clone (status 0, a 1280x720 PNG, a release
# build without warnings). It builds a release tree of its own inside the clone.
add_test(NAME newcomer_play_from_fresh_clone
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/newcomer/play-from-fresh-clone ${CMAKE_SOURCE_DIR}
          ${PARBOUNCE_TEST_OUTPUT}/fresh-clone)
set_tests_properties(newcomer_play_from_fresh_clone PROPERTIES TIMEOUT 2400)

# Reliability: an input script that is a folder or a device is refused (status 2), not read as
# an empty script or without end; content numbers beyond a double name their file.
parbounce_cli_test(cli_input_folder
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-input-folder
       --input ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/input
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=input: cannot read the input file \\(not a regular file\\)")
parbounce_cli_test(cli_input_device
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-input-device --input /dev/zero
  CHECKS -DEXPECT_STATUS=2 "-DEXPECT_STDERR=/dev/zero: cannot read the input file \\(not a regular file\\)")

# Audio: a machine without SDL2_mixer (the library's name pointed at one that does not exist)
# gets one error line saying so, and the game plays on silent.
parbounce_cli_test(cli_without_the_mixer_library
  ARGS --headless --frames 90 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-no-mixer
       --input ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/input/shot.txt
  CHECKS -DEXPECT_STATUS=0 -DCLEAN_DIR=${PARBOUNCE_TEST_OUTPUT}/cli-no-mixer
         "-DEXPECT_STDERR=\\[error\\] no audio: SDL2_mixer cannot be loaded: libSDL2_mixer-none\\.so"
         "-DEXPECT_STDERR_ONCE=\\[error\\]")
set_tests_properties(cli_without_the_mixer_library PROPERTIES
  ENVIRONMENT "${PARBOUNCE_TEST_ENV};PARBOUNCE_MIXER_LIBRARY=libSDL2_mixer-none.so")
parbounce_cli_test(cli_mixer_library_name_is_no_path
  ARGS --headless --frames 5 --data-dir ${PARBOUNCE_TEST_OUTPUT}/cli-mixer-path
  CHECKS -DEXPECT_STATUS=0 -DCLEAN_DIR=${PARBOUNCE_TEST_OUTPUT}/cli-mixer-path
         "-DEXPECT_STDERR=\\[error\\] no audio: PARBOUNCE_MIXER_LIBRARY must be a library file name, not \"/usr/lib/x86_64-linux-gnu/libSDL2_mixer-2.0.so.0\""
         "-DEXPECT_STDERR_ONCE=\\[error\\]")
set_tests_properties(cli_mixer_library_name_is_no_path PROPERTIES
  ENVIRONMENT "${PARBOUNCE_TEST_ENV};PARBOUNCE_MIXER_LIBRARY=/usr/lib/x86_64-linux-gnu/libSDL2_mixer-2.0.so.0")

# Engine: the picture and font libraries are loaded by the engine's workers, not linked.
add_test(NAME parbounce_loads_image_and_font_libraries_at_run_time
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:parbounce> -DEXPECTED=libSDL2-2\\.0
          "-DABSENT=SDL2_ttf|SDL2_image" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckNotLinked.cmake)
