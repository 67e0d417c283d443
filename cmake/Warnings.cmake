add_library(parbounce_options INTERFACE)
target_compile_options(parbounce_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(PARBOUNCE_WERROR)
  target_compile_options(parbounce_options INTERFACE -Werror)
endif()
if(PARBOUNCE_SANITIZE)
  target_compile_options(parbounce_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(parbounce_options INTERFACE -fsanitize=address,undefined)
endif()
if(NOT EMSCRIPTEN)
  # Debug sections compressed: the test build's fifty executables would otherwise fill gigabytes.
  target_compile_options(parbounce_options INTERFACE -gz)
  target_link_options(parbounce_options INTERFACE -gz)
endif()
if(PARBOUNCE_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer's main. Clang 14
  # cannot emit coverage for coroutines ("Cannot represent a difference across sections"), so
  # the sources that hold one are left out of it: they are game flow, not content readers.
  file(GLOB_RECURSE fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
  set(fuzz_ignore "")
  foreach(source ${fuzz_sources})
    file(STRINGS "${source}" coroutine REGEX "co_(await|yield|return)" LIMIT_COUNT 1)
    if(coroutine)
      # Matched by its end: ccache may hand the compiler a relative path.
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
      string(APPEND fuzz_ignore "src:*/${relative}\n")
    endif()
  endforeach()
  set(fuzz_ignore_file "${CMAKE_BINARY_DIR}/coverage-ignore.txt")
  file(WRITE "${fuzz_ignore_file}" "${fuzz_ignore}")
  target_compile_options(parbounce_options INTERFACE -fsanitize=fuzzer-no-link
    "-fsanitize-coverage-ignorelist=${fuzz_ignore_file}")
endif()
