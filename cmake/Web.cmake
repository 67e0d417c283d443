# The WebAssembly build (emscripten, see ./web): the libraries come from the web prefix the
# build script passes in CMAKE_PREFIX_PATH; the assets and the font are packed into the page's
# data file and found at fixed paths inside it.
set(PARBOUNCE_RUNTIME_ASSETS_DIR "/assets")
set(PARBOUNCE_RUNTIME_FONT_PATH "/fonts/DejaVuSans-Bold.ttf")
set(PARBOUNCE_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site")

include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/compat")
# The compat header's names are the experimental ones, which clang 14 reports as deprecated.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Links `target` as the page's program: parbounce.js, parbounce.wasm and parbounce.data in the
# site folder, beside the page itself.
function(parbounce_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${PARBOUNCE_WEB_SITE_DIR}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    # An exit status reaches the page (onExit) whether main returns or the frames end.
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    # SDL's own audio code calls these; emscripten 3.1.6 leaves them out unless asked.
    # (their names begin with "$", which no build tool passes on unharmed: read from a file)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web/library-funcs.json"
    "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
    -lidbfs.js
    # The HTTP client's transport (FetchHttpClient).
    -sFETCH=1
    "SHELL:--preload-file ${PARBOUNCE_ASSETS_DIR}/Resources@/assets/Resources"
    "SHELL:--preload-file ${PARBOUNCE_ASSETS_DIR}/Scenes@/assets/Scenes"
    "SHELL:--preload-file ${PARBOUNCE_FONT_PATH}@${PARBOUNCE_RUNTIME_FONT_PATH}")
  # The packed files are inputs of the link.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${PARBOUNCE_ASSETS_DIR}/Resources/*" "${PARBOUNCE_ASSETS_DIR}/Scenes/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  file(GLOB page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/web/*")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} "${PARBOUNCE_WEB_SITE_DIR}/"
    COMMENT "Copying the page into ${PARBOUNCE_WEB_SITE_DIR}")
endfunction()

# The browser test's driver of the HTTP client (scripts/web/test builds it; not part of the site).
function(parbounce_web_http_probe)
  set(dir "${CMAKE_BINARY_DIR}/probe")
  add_executable(parbounce-http-probe EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/tests/web/probe/HttpProbe.cpp")
  target_link_libraries(parbounce-http-probe PRIVATE parbounce_engine)
  set_target_properties(parbounce-http-probe PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${dir}")
  target_link_options(parbounce-http-probe PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1)
  add_custom_command(TARGET parbounce-http-probe POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/tests/web/probe/probe.html" "${dir}/")
endfunction()
