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
